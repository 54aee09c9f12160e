#pragma once

#include "editors/EditorTable.h"

#include <QList>
#include <QStringList>

namespace AdvanceCommands {
struct Reply;
}

// The cells of the two poll grids of Advanced Functions, one row per poll
// 0..1023: the status grid (state read, state to write, description) and the
// errors grid (counter, description).
class AdvancePolls {
public:
    static inline const QString Enable = QStringLiteral("Enable");
    static inline const QString Disable = QStringLiteral("Disable");

    AdvancePolls();

    EditorTable &status() { return m_status; }
    EditorTable &errors() { return m_errors; }

    // Every poll is to be enabled and has no description; then poll i takes
    // descriptions[i] in both grids. What was read stays.
    void showDescriptions(const QStringList &descriptions);
    // The state to write of every poll, true for disabled: what the B1 request sends.
    QList<bool> disabledToWrite() const;
    // Every state read becomes the state to write; a poll not read keeps its own.
    void copyReadToWrite();
    // A status or errors reply fills the read column of its grid as far as it
    // reaches; any other reply changes nothing.
    void showReply(const AdvanceCommands::Reply &reply);

private:
    EditorTable m_status;
    EditorTable m_errors;
};
