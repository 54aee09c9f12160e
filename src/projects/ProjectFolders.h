#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class IFolderAccess;
class UComon;

// Configurations are the direct sub-folders of the PROJECTS folder. These rules
// decide what the New and Open dialogs do, without a window.
class ProjectFolders {
public:
    // Outcome of creating a configuration: 0 when created, else the index of
    // the text-table message to show.
    static constexpr int Created = 0;
    static constexpr int NameEmpty = 107;
    static constexpr int FolderExists = 106;
    static constexpr int CannotCreate = 105;
    // Why a valid name could not be made; their texts name the folder as %1.
    static constexpr int NoProjectsFolder = 111;
    static constexpr int ProjectsReadOnly = 112;
    static constexpr int FileOfThatName = 113;

    // Creates the folder name (one level) inside projectsFolder and its bin
    // sub-folder. The name is used exactly as typed; a name that isSafeName
    // refuses is stopped before the file system is asked, and an entry equal
    // to it but for case counts as that name already taken (FolderExists for
    // a folder), as on Windows. A bin folder that cannot be made is ignored.
    static int createConfiguration(const QString &projectsFolder, const QString &name);

    // Why createConfiguration gave CannotCreate: NoProjectsFolder,
    // FileOfThatName, ProjectsReadOnly when projectsWritable is false, else
    // CannotCreate (a name the file system does not accept).
    static int whyNotCreated(const QString &projectsFolder, const QString &name, bool projectsWritable);
    // The message of an outcome, naming the folder that could not be made where
    // its text says so.
    static QString outcomeMessage(int outcome, const QStringList &texts, const QString &projectsFolder,
                                  const QString &name);

    // The program folder, or else the PROJECTS folder, when the program may not
    // write in it; nothing when both are writable.
    static std::optional<QString> readOnlyFolder(const UComon &state, IFolderAccess &folders);

    // False for a name that would leave PROJECTS or that Windows or Linux
    // cannot hold as a folder (a separator, ":", <>"|?*, a control character,
    // a trailing dot or blank, a device name such as CON or nul.txt), and for
    // one of blanks only; such a name is never made active, whoever made its
    // folder (UComon::isConfigurationName, the rule start-up applies as well).
    static bool isSafeName(const QString &name);

    // The names of the sub-folders of projectsFolder sorted by name without
    // regard to case, as Windows lists them; empty when it cannot be read.
    static QStringList listConfigurations(const QString &projectsFolder);

    // Index of the first entry equal to name when only the letters a to z are
    // taken as capitals, or -1.
    static int searchName(const QStringList &names, const QString &name);

    // The entry the Open dialog selects: the current configuration when listed,
    // else the first entry, else -1.
    static int preselection(const QStringList &names, const QString &currentName);

    // The configuration name of an active configuration folder: what follows
    // projectsFolder and its separator; empty when no folder is active.
    static QString nameOfFolder(const QString &projectsFolder, const QString &folder);
};
