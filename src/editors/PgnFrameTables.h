#pragma once

#include "editors/EditorColumns.h"
#include "editors/EditorDeclaration.h"

// Shared pieces of the frame-list editors (NMEA 2000, J1939): one grid of rows
// directly under the root, every attribute optional.
namespace PgnFrameTables {

// A grid "sga" whose rows stand directly under root. Every attribute may be
// absent from a file: check boxes then read "N", text cells their absent text
// (empty unless the column says otherwise).
inline EditorFormat format(const QString &root, int numberHeader, int keyColumn, int rows,
                           QList<EditorColumn> columns) {
    TableDefinition t;
    t.gridName = QStringLiteral("sga");
    t.numberHeader = numberHeader;
    for (EditorColumn &c : columns) {
        if (!c.optional)
            c = Columns::optional(c);
    }
    t.columns = std::move(columns);
    t.rows = rows;
    t.keyColumn = keyColumn;
    // A PGN cell of blanks still makes its row used (and then fails its check).
    t.trimKey = false;
    EditorFormat f;
    f.root = root;
    f.tables = {t};
    return f;
}

// N (column countAttribute) must not be negative and Start Byte + N must not
// exceed max. Summed in 64 bits so that huge counts cannot wrap round into range.
inline Rules &startPlusCount(Rules &r, const QString &startAttribute, const QString &countAttribute, qint64 max,
                             int message) {
    const int start = r.col(startAttribute);
    const int count = r.col(countAttribute);
    return r.add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            const qint64 n = cellNumber(t, count, row);
            if (n >= 0 && qint64(cellNumber(t, start, row)) + n <= max)
                return std::nullopt;
            return CheckFailure{message, {}};
        },
        countAttribute);
}

} // namespace PgnFrameTables
