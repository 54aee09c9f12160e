#include "cli/Cli.h"

#include "descriptors/GsdWriter.h"

#include <QDir>
#include <QFileInfo>

int runExportGsd(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUsage;
    // A ParGen.xml that is not well-formed throws with the parser's message.
    const std::optional<GsdCounts> counts = readGsdCounts(QDir(folder).filePath(QStringLiteral("ParGen.xml")));
    if (!counts) {
        c.err << GsdTexts::NoParGen << "\n";
        return ExitFailed;
    }
    const QString target = gsdFileName(c.args.at(1));
    if (QFileInfo::exists(target) && !c.force) {
        c.err << target << ": the file already exists; --force replaces it\n";
        return ExitUsage;
    }
    writeGsd(target, *counts);
    c.out << target << ": written (" << counts->input << " input and " << counts->output << " output bytes)\n";
    return ExitOk;
}
