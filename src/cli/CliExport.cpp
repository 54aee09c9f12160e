#include "cli/Cli.h"

#include "base/UComon.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// An existing output file is kept unless the user asked for it to be replaced.
bool mayWrite(CliContext &c, const QString &target) {
    if (!QFileInfo::exists(target) || c.force)
        return true;
    c.err << target << ": the file already exists; --force replaces it\n";
    return false;
}

} // namespace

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
    if (!mayWrite(c, target))
        return ExitUsage;
    writeGsd(target, *counts);
    c.out << target << ": written (" << counts->input << " input and " << counts->output << " output bytes)\n";
    return ExitOk;
}

int runExportEds(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUsage;
    // The name is used as given, as the EDS button's save dialog does.
    const QString target = c.args.at(1);
    if (!mayWrite(c, target))
        return ExitUsage;
    const UComon state = configurationState(c, folder);
    writeEdsFile(state, c.texts, target, QDateTime::currentDateTime());
    c.out << target << ": written\n";
    return ExitOk;
}
