#pragma once

#include <QString>

// The language code under which Qt's own translations (qtbase_<code>.qm) are
// found for a language file's name, named in English or in the language itself,
// with or without accents ("Deutsch" and "German" give "de", "Francais" "fr");
// empty for a name no language carries.
QString qtLanguageCode(const QString &languageName);

// The file of Qt's own texts for a language, in the translations folder beside
// the program.
QString qtTranslationFile(const QString &programFolder, const QString &code);
