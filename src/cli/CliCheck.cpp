#include "cli/Cli.h"

#include "descriptors/ConfigurationCheck.h"

int runCheck(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUsage;
    bool allPass = true;
    for (const FileCheck &check : checkConfigurationFiles(folder, c.texts)) {
        c.out << check.line() << "\n";
        allPass &= !check.failure;
    }
    return allPass ? ExitOk : ExitFailed;
}
