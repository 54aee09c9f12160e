#pragma once

#include "editors/EditorTable.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class UComon;

// What one failed check shows: its message (text-table index) and the bound
// appended after it, if any.
struct CheckFailure {
    int message = -1;
    QString bound;
};

// The first failure of a validation: shown as prefix + row number + message + bound
// (prefix and row are left out when prefix is -1).
struct RowFailure {
    int prefix = -1;
    int row = 0;
    int message = -1;
    QString bound;
    bool operator==(const RowFailure &) const = default;
};

// One check of a row; checks run in the order of their table's list.
using CellCheck = std::function<std::optional<CheckFailure>(const EditorTable &, int row)>;

struct TableRules {
    int prefix = -1; // text-table index of "Error row "
    QList<CellCheck> checks;
};

// Runs the rules over the used rows of the table, row by row; the first failure ends.
std::optional<RowFailure> validateRows(const EditorTable &table, const TableRules &rules);

// The text of the message box of a failure.
QString failureText(const UComon &state, const RowFailure &failure);

// A numeric cell by the integer text rule, fallback when it is not an integer text.
qint32 cellNumber(const EditorTable &table, int col, int row, qint32 fallback = -1);

// Building blocks for the checks of the editors.
// min..max by the integer text rule with fallback -1; appendMax puts max after the message.
CellCheck rangeCheck(int col, qint64 min, qint64 max, int message, bool appendMax = false);
// The cell must not be empty.
CellCheck notEmptyCheck(int col, int message);
