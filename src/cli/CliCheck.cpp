#include "cli/Cli.h"

#include "descriptors/ConfigurationCheck.h"

#include <QFileInfo>

int runCheck(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUnreadable;
    // A file that cannot be read at all decides the exit code; the others are still checked.
    int result = ExitOk;
    const auto presence = [&](const QString &path) {
        if (!QFileInfo::exists(path))
            return FilePresence::Absent;
        if (readableInput(c, path))
            return FilePresence::Readable;
        result = ExitUnreadable;
        return FilePresence::Unreadable;
    };
    const QList<FileCheck> checks = checkConfigurationFiles(folder, c.texts, presence);
    for (const FileCheck &check : checks) {
        // Warnings follow the file's line and never change the exit code.
        for (const QString &line : check.lines())
            c.out << line << "\n";
        if (check.failure)
            result = std::max<int>(result, ExitFailed);
    }
    return result;
}
