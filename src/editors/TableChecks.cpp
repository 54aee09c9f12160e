#include "editors/TableChecks.h"

#include "app/UComon.h"
#include "comm/IntegerText.h"

std::optional<RowFailure> validateRows(const EditorTable &table, const TableRules &rules) {
    const int used = table.usedRows();
    for (int r = 1; r <= used; ++r) {
        for (const CellCheck &check : rules.checks) {
            if (const std::optional<CheckFailure> f = check(table, r))
                return RowFailure{rules.prefix, r, f->message, f->bound};
        }
    }
    return std::nullopt;
}

QString failureText(const UComon &state, const RowFailure &failure) {
    QString text;
    if (failure.prefix >= 0)
        text = state.T(failure.prefix) + QString::number(failure.row);
    return text + state.T(failure.message) + failure.bound;
}

qint32 cellNumber(const EditorTable &table, int col, int row, qint32 fallback) {
    return integerTextOr(table.cell(col, row), fallback);
}

CellCheck rangeCheck(int col, qint64 min, qint64 max, int message, bool appendMax) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        const qint64 v = cellNumber(t, col, row);
        if (v >= min && v <= max)
            return std::nullopt;
        return CheckFailure{message, appendMax ? QString::number(max) : QString()};
    };
}

CellCheck notEmptyCheck(int col, int message) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        if (!t.cell(col, row).isEmpty())
            return std::nullopt;
        return CheckFailure{message, {}};
    };
}
