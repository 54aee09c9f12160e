/*
 * Creates, checks, lists and finds configuration folders directly on the file system, keeping no
 * state between calls. createConfiguration answers with an outcome code; for CannotCreate,
 * whyNotCreated looks at the disk again to find a narrower reason, and outcomeMessage uses the
 * code as an index into the text table. listConfigurations supplies sorted names, and the indexes
 * that searchName and preselection return are valid only for the list they were given.
 */
#include "projects/ProjectFolders.h"

#include "base/Services.h"
#include "base/UComon.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// The entry of folder that Windows would take for name: equal but for case.
// Both systems answer alike, since configurations move between them.
std::optional<QFileInfo> entryEqualButForCase(const QString &folder, const QString &name) {
    // Hidden and system entries are included because they occupy a name too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

} // namespace

int ProjectFolders::createConfiguration(const QString &projectsFolder, const QString &name) {
    if (name.isEmpty())
        return NameEmpty;
    if (!isSafeName(name))
        return CannotCreate;
    const QDir projects(projectsFolder);
    const QString folder = projects.filePath(name);
    // The exact name is tested first: where case matters, "Demo" may be a folder beside a file
    // "demo", and the search below could meet the file first.
    if (QFileInfo(folder).isDir())
        return FolderExists;
    // A file in the way gives only CannotCreate here; whyNotCreated repeats this search to tell it
    // apart as FileOfThatName.
    if (const auto other = entryEqualButForCase(projectsFolder, name))
        return other->isDir() ? FolderExists : CannotCreate;
    // mkdir refuses an existing entry, a missing PROJECTS folder and names the
    // file system does not accept.
    if (!projects.exists() || !projects.mkdir(name))
        return CannotCreate;
    QDir(folder).mkpath(QStringLiteral("bin"));
    return Created;
}

int ProjectFolders::whyNotCreated(const QString &projectsFolder, const QString &name, bool projectsWritable) {
    if (!isSafeName(name))
        return CannotCreate;
    if (!QFileInfo(projectsFolder).isDir())
        return NoProjectsFolder;
    if (const auto other = entryEqualButForCase(projectsFolder, name); other && !other->isDir())
        return FileOfThatName;
    return projectsWritable ? CannotCreate : ProjectsReadOnly;
}

QString ProjectFolders::outcomeMessage(int outcome, const QStringList &texts, const QString &projectsFolder,
                                       const QString &name) {
    // value() yields an empty string for an index outside the table, so a short table shows no
    // text rather than failing.
    const QString text = texts.value(outcome);
    if (outcome != NoProjectsFolder && outcome != ProjectsReadOnly && outcome != FileOfThatName)
        return text;
    return text.arg(QDir::toNativeSeparators(QDir(projectsFolder).filePath(name)));
}

std::optional<QString> ProjectFolders::readOnlyFolder(const UComon &state, IFolderAccess &folders) {
    if (!folders.canWrite(state.Program_Folder))
        return state.Program_Folder;
    // A missing PROJECTS folder is New's to report.
    if (QFileInfo(state.Projects_Folder).isDir() && !folders.canWrite(state.Projects_Folder))
        return state.Projects_Folder;
    return std::nullopt;
}

bool ProjectFolders::isSafeName(const QString &name) {
    return UComon::isConfigurationName(name);
}

QStringList ProjectFolders::listConfigurations(const QString &projectsFolder) {
    QStringList names;
    if (projectsFolder.isEmpty())
        return names;
    // The iterator gives the file system's own order; hidden folders count as well.
    QDirIterator it(projectsFolder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    // Names that differ only in case (possible on Linux) keep one order too.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Equal but for case, the code units decide: "Demo" comes before "demo" because D is 68
        // and d is 100.
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

namespace {

QString upperAtoZ(const QString &text) {
    QString result = text;
    // Letters outside a to z keep their case, so "ä" and "Ä" stay different here, although the
    // case-insensitive comparison in entryEqualButForCase treats them as equal.
    for (QChar &c : result)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

} // namespace

int ProjectFolders::searchName(const QStringList &names, const QString &name) {
    const QString wanted = upperAtoZ(name);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (upperAtoZ(names.at(i)) == wanted)
            return int(i);
    return -1;
}

int ProjectFolders::preselection(const QStringList &names, const QString &currentName) {
    const int found = searchName(names, currentName);
    if (found >= 0)
        return found;
    return names.isEmpty() ? -1 : 0;
}

QString ProjectFolders::nameOfFolder(const QString &projectsFolder, const QString &folder) {
    if (folder.isEmpty())
        return QString();
    // Needs folder to lie below projectsFolder, and projectsFolder to have no trailing separator;
    // neither is checked. With "C:/P" (4 characters), "C:/P/Demo" is cut from position 5, giving
    // "Demo".
    return folder.mid(projectsFolder.size() + 1);
}
