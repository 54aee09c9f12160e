#include "cli/Cli.h"

#include "base/UComon.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// An existing output file is kept unless the user asked for it to be replaced.
bool mayWrite(CliContext &c, const QString &target) {
    if (!QFileInfo::exists(target) || c.force)
        return true;
    printError(c.err, QStringLiteral("%1: the file already exists; --force replaces it").arg(shownPath(target)));
    return false;
}

} // namespace

int runExportGsd(CliContext &c) {
    const QString folder = c.args.at(0);
    const QString parGen = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    if (!isConfigurationFolder(c, folder) || !readableInput(c, parGen, false))
        return ExitUnreadable;
    // A ParGen.xml that is not well-formed throws with the parser's message.
    const std::optional<GsdCounts> counts = readGsdCounts(parGen);
    if (!counts) {
        // The required file is missing: the window's message says what to do.
        printError(c.err, GsdTexts::NoParGen);
        return ExitUnreadable;
    }
    const QString target = gsdFileName(c.args.at(1));
    if (!mayWrite(c, target))
        return ExitUsage;
    writeGsd(target, *counts);
    c.out << shownPath(target) << ": written (" << counts->input << " input and " << counts->output
          << " output bytes)\n";
    return ExitOk;
}

int runExportEds(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUnreadable;
    const UComon state = configurationState(c, folder);
    // Either table may be missing (an empty one), but not unreadable; ParGen.xml sizes the SDO checks.
    if (!readableInput(c, EditorGroups::pdo().path(state), false) ||
        !readableInput(c, EditorGroups::sdoServer().path(state), false) || !readableInput(c, state.File_ParGen, false))
        return ExitUnreadable;
    // The name is used as given, as the EDS button's save dialog does.
    const QString target = c.args.at(1);
    if (!mayWrite(c, target))
        return ExitUsage;
    writeEdsFile(state, c.texts, target, QDateTime::currentDateTime());
    c.out << shownPath(target) << ": written\n";
    return ExitOk;
}
