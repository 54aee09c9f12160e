#pragma once

#include "editors/EditorDeclaration.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

// Runs an editor's own checks over rows put into a freshly reset file, as the
// window's OK does; cells beyond the given texts of a row are empty.
inline std::optional<RowFailure> checkRows(const EditorDeclaration &declaration, const QList<QStringList> &rows,
                                           const QList<qint32> &sizes) {
    EditorFile file(declaration.format);
    resetEditor(declaration, file, sizes);
    for (int r = 0; r < rows.size(); ++r)
        file.table(0).setRowTexts(r + 1, rows.at(r));
    return validateEditor(declaration, file, sizes);
}

// A row of base with some cells (grid column, text) replaced.
inline QStringList withCells(QStringList base, const QList<std::pair<int, QString>> &cells) {
    for (const auto &[col, text] : cells)
        base[col - 1] = text;
    return base;
}

// count copies of row.
inline QList<QStringList> repeated(const QStringList &row, int count) {
    return QList<QStringList>(count, row);
}

// One validation case: rows from row 1 down, the single data-area size, the outcome.
struct RowsCase {
    const char *name;
    QList<QStringList> rows;
    qint32 size;
    std::optional<RowFailure> expected;
};

// The failure the checks report: its message prefix (-1 none), row, message and bound.
inline RowFailure fail(int prefix, int row, int message, QString bound = {}) {
    return {prefix, row, message, bound};
}

// Runs every case against the editor with its one data area.
inline void expectCases(const EditorDeclaration &declaration, const QList<RowsCase> &cases) {
    for (const RowsCase &c : cases)
        EXPECT_EQ(checkRows(declaration, c.rows, {c.size}), c.expected) << c.name;
}
