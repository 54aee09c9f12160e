#pragma once

#include "Fakes.h"
#include "app/CqProgram.h"
#include "base/UComon.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A whole program in a temporary program folder, with recording services.
// Prepare files with the helpers before calling start().
class TestProgram {
public:
    TestProgram();
    ~TestProgram();

    QString folder() const { return m_dir.path(); }
    QString path(const QString &relative) const;
    // The same path as the program shows it to the user, in the system's own separators.
    QString shownPath(const QString &relative) const;
    // Writes a file below the program folder, creating its folders.
    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;
    void makeFolder(const QString &relative) const;

    // Creates the state and every window, as the entry point does.
    void start();

    UComon &state() { return *m_state; }
    CqProgram &program() { return *m_program; }
    FakeMessages messages;
    FakeUrlOpener urls;
    FakeSaveDialog saveDialogs;
    FixedWallClock wallClock;
    FakeFolderAccess folders;
    Services services;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<UComon> m_state;
    std::unique_ptr<CqProgram> m_program;
};
