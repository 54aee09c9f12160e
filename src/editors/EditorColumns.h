#pragma once

#include "editors/EditorTable.h"

// Builders of the columns that editor declarations list.
namespace Columns {

inline EditorColumn text(int header, const char *attribute, int width = 0) {
    EditorColumn c;
    c.header = header;
    c.attribute = QLatin1String(attribute);
    c.width = width;
    return c;
}

inline EditorColumn list(int header, const char *attribute, int width, const QStringList &items) {
    EditorColumn c = text(header, attribute, width);
    c.kind = CellKind::List;
    c.items = items;
    return c;
}

// A check box; an optional one absent from a file reads as absentText.
inline EditorColumn check(int header, const char *attribute, int width, bool optional = false,
                          const QString &absentText = QStringLiteral("N")) {
    EditorColumn c = text(header, attribute, width);
    c.kind = CellKind::Check;
    c.optional = optional;
    c.absentText = absentText;
    return c;
}

// An attribute a file may leave out; absent, it reads as absentText.
inline EditorColumn optional(EditorColumn c, const QString &absentText = {}) {
    c.optional = true;
    c.absentText = absentText;
    return c;
}

} // namespace Columns
