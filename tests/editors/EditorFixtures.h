/*
 * Builds the text and check-box columns shared by the editor tests and loads the default texts; a
 * check-box column is a text column with N as absent text.
 */
#pragma once

#include "base/UComon.h"
#include "editors/EditorTable.h"
#include "lang/ULanguage.h"

inline EditorColumn textColumn(const char *attribute) {
    EditorColumn c;
    c.attribute = QLatin1String(attribute);
    return c;
}

inline EditorColumn checkColumn(const char *attribute, bool optional = false) {
    EditorColumn c = textColumn(attribute);
    c.kind = CellKind::Check;
    c.optional = optional;
    c.absentText = QStringLiteral("N");
    return c;
}

inline void loadDefaultTexts(UComon &state) {
    Load_Default_Texts(state);
}
