#include "options/LanguageList.h"

#include "base/PortableName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

const QLatin1String kExtension(".lng");

// A file the program could also rewrite: a regular file, not reached through
// a link, writable by its owner.
bool isOfferedFile(const QFileInfo &info) {
    // The link test is needed besides isFile(), which follows a link to its target.
    return !info.isSymLink() && info.isFile() && info.permission(QFileDevice::WriteOwner);
}

bool isPlainFile(const QString &path) {
    const QFileInfo info(path);
    return info.isFile();
}

} // namespace

QStringList LanguageList::listFiles(const QString &folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = info.fileName();
        // A language whose name Windows cannot hold is never loaded (Load_Language), so it is not offered.
        if (name.size() > kExtension.size() && name.endsWith(kExtension) && isOfferedFile(info) &&
            PortableName::isPortable(languageName(name)))
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Names differing only in case still get one fixed order.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QString LanguageList::languageName(const QString &fileName) {
    return fileName.size() >= kExtension.size() ? fileName.chopped(kExtension.size()) : QString();
}

int LanguageList::pageCount(int count) {
    // Rounds up: 13 files give 18 / 6 = 3 pages, and 0 files give 5 / 6 = 0.
    return (count + Slots_Per_Page - 1) / Slots_Per_Page;
}

int LanguageList::slotsOnPage(int count, int page) {
    // With 14 files, page 3 shows min(6, 14 - 12) = 2 entries; page 4 would give -4.
    return std::min(Slots_Per_Page, count - (page - 1) * Slots_Per_Page);
}

QString LanguageList::flagPath(const QString &folder, const QString &name) {
    const QDir dir(folder);
    for (const QString &file : {name + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        const QString path = dir.filePath(file);
        if (isPlainFile(path))
            return path;
    }
    return {};
}
