#pragma once

#include <QString>
#include <QStringList>

// The language files of the LANGUAGE folder as the Software Options dialog
// offers them, in pages of six.
class LanguageList {
public:
    static constexpr int Slots_Per_Page = 6;

    // File names (with ".lng") of the regular language files the owner may
    // write; folders, symbolic links, read-only files and languages whose
    // name is no portable name (PortableName) are left out. Sorted by name
    // without regard to case.
    static QStringList listFiles(const QString &folder);
    // The language a list entry names: the file name without ".lng".
    static QString languageName(const QString &fileName);
    // Number of pages: 0 for an empty list.
    static int pageCount(int count);
    // Entries shown on page (from 1): at most six, 0 or less when none.
    static int slotsOnPage(int count, int page);
    // The flag bitmap of a language: <name>.bmp, else DefaultFlag.bmp, else
    // an empty text.
    static QString flagPath(const QString &folder, const QString &name);
};
