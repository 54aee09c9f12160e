#pragma once

#include <QString>
#include <QStringList>

class UComon;

// Empties the text table and fills it with the built-in English texts.
void Load_Default_Texts(UComon &state);
// Applies the lines of a language file to the text table. A file that cannot be
// read or decoded, or is larger than 2 MB, changes nothing; this never throws.
void Load_Language_File(UComon &state, const QString &path);
// Rebuilds the table in the language named by the state's language name,
// falling back to "English".
void Load_Language(UComon &state);

// One line of a language file applied to a table; false when the line is ignored.
bool applyLanguageLine(QStringList &table, const QString &line);
// Every line of a decoded language file, in order; lines end with CR LF, LF or CR.
void applyLanguageText(QStringList &table, const QString &text);
