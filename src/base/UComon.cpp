#include "base/UComon.h"

#include "base/PortableName.h"
#include "base/XmlLimits.h"

#include <QDir>
#include <QFileInfo>

UComon::UComon(const QString &programFolder) {
    Program_Folder = QDir::cleanPath(programFolder);
    Master_Folder = QDir(Program_Folder).filePath(QStringLiteral("MASTER"));
    Projects_Folder = QDir(Program_Folder).filePath(QStringLiteral("PROJECTS"));
    Language_Folder = QDir(Program_Folder).filePath(QStringLiteral("LANGUAGE"));
}

void UComon::setActiveProject(const QString &name) {
    Name_Project = name;
    Folder_Project = name.isEmpty() ? QString() : QDir(Projects_Folder).filePath(name);
}

void UComon::settleActiveProject() {
    // The rule of New and Open: a remembered name no dialog would make active stays inactive.
    if (isConfigurationName(Name_Project) && QDir(Projects_Folder).exists(Name_Project) &&
        QFileInfo(QDir(Projects_Folder).filePath(Name_Project)).isDir())
        setActiveProject(Name_Project);
    else
        setActiveProject(QString());
}

void UComon::Set_Files() {
    const QDir dir(Folder_Project);
    File_ParGen = dir.filePath(QStringLiteral("ParGen.xml"));
}

QString UComon::settingsPath() const {
    return QDir(Program_Folder).filePath(QStringLiteral("Velmoran.xml"));
}

void UComon::createFolders() const {
    for (const QString &folder : {Master_Folder, Projects_Folder, Language_Folder}) {
        if (!QDir(folder).exists())
            QDir().mkdir(folder);
    }
}

bool UComon::isPlainFolderName(const QString &name) {
    // Also keeps out ":" (a drive on Windows, one of the program's resources
    // for Qt), separators, "." and "..".
    return PortableName::isPortable(name);
}

bool UComon::isConfigurationName(const QString &name) {
    // Beyond what a folder on either system can hold: a name of blanks only
    // would show as nothing in the main window, and XML holds no U+FFFE or
    // U+FFFF, so the settings file could not remember it. (The rule of plain
    // names also keeps out the double quote, which would split the updater's
    // quoted image path.)
    return isPlainFolderName(name) && !name.trimmed().isEmpty() && XmlLimits::isXmlText(name);
}
