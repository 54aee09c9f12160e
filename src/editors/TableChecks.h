#pragma once

#include "editors/EditorTable.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class UComon;

// What one failed check shows: its message (text-table index) and the bound
// appended after it, if any. A bare failure shows neither prefix nor row number.
struct CheckFailure {
    int message = -1;
    QString bound;
    bool bare = false;
};

// The first failure of a validation: shown as prefix + row number + message + bound
// (prefix and row are left out when prefix is -1).
struct RowFailure {
    int prefix = -1;
    int row = 0;
    int message = -1;
    QString bound;
    int table = 0;  // which table of the editor
    int column = 0; // grid column at fault; 0 when the check names none
    bool operator==(const RowFailure &o) const {
        return prefix == o.prefix && row == o.row && message == o.message && bound == o.bound;
    }
};

// What the checks of one validation share across rows.
struct CheckState {
    qint64 total = 0; // running total of data bytes of the rows checked so far
};

// One check of a row; checks run in the order of their table's list.
using CellCheck = std::function<std::optional<CheckFailure>(const EditorTable &, int row, CheckState &)>;
using RowPredicate = std::function<bool(const EditorTable &, int row)>;
// The data bytes a row occupies.
using RowBytes = std::function<qint64(const EditorTable &, int row)>;

struct NamedCheck {
    CellCheck check;
    int column = 0; // where the user must look when it fails
};

struct TableRules {
    int prefix = -1; // text-table index of "Error row "
    QList<NamedCheck> checks;
};

// Runs the rules over the used rows of the table, row by row; the first failure ends.
std::optional<RowFailure> validateRows(const EditorTable &table, const TableRules &rules);

// The text of the message box of a failure.
QString failureText(const UComon &state, const RowFailure &failure);
QString failureText(const QStringList &texts, const RowFailure &failure);

// A numeric cell by the integer text rule, fallback when it is not an integer text.
qint32 cellNumber(const EditorTable &table, int col, int row, qint32 fallback = -1);

// Checks of one table written against the attribute names of its columns. A
// name the table does not have throws std::invalid_argument when the rules are
// built, so a misspelt name fails a test instead of a user.
class Rules {
public:
    Rules(const TableDefinition &table, int prefix);

    // Grid column of an attribute; throws std::invalid_argument when absent.
    int col(const QString &attribute) const;

    // min..max by the integer text rule with fallback -1; appendMax puts max after the message.
    Rules &range(const QString &attribute, qint64 min, qint64 max, int message, bool appendMax = false);
    // The cell must not be empty.
    Rules &notEmpty(const QString &attribute, int message);
    // The cell must hold more than blanks.
    Rules &notBlank(const QString &attribute, int message);
    // The number must be one of values (fallback -1).
    Rules &oneOf(const QString &attribute, const QList<qint64> &values, int message);
    // The trimmed, upper-cased text must be one of texts.
    Rules &oneOfTexts(const QString &attribute, const QStringList &texts, int message);
    // Runs the checks added inside body only for rows where predicate holds.
    Rules &when(const RowPredicate &predicate, const std::function<void(Rules &)> &body);
    // Adds the row's bytes to the running total; beyond limit fails with the
    // message, the limit appended, no prefix and no row number.
    Rules &total(const RowBytes &bytes, qint64 limit, int message);
    // Any other check; column is where the user is taken when it fails.
    Rules &add(const CellCheck &check, const QString &attribute = {});

    // A check box cell holding exactly "Y".
    RowPredicate ticked(const QString &attribute) const;
    // The trimmed, upper-cased text equals text.
    RowPredicate textIs(const QString &attribute, const QString &text) const;

    TableRules done() const { return m_rules; }

private:
    const TableDefinition &m_table;
    TableRules m_rules;
};

// Building blocks by grid column, for checks that need more than one cell.
CellCheck rangeCheck(int col, qint64 min, qint64 max, int message, bool appendMax = false);
CellCheck notEmptyCheck(int col, int message);
