// The converter described to its two controllers: both electronic data sheets
// and the commissioning sheet, as the main window's context menu writes them.
#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

int describe(CliContext &c, ConverterExport kind) {
    const QString folder = c.args.at(0);
    UComon state = configurationState(c, folder);
    // Nothing to describe without ParGen.xml: the GSD export's text says what to do.
    if (QFileInfo(folder).isDir() && !QFileInfo::exists(state.File_ParGen)) {
        printError(c.err, GsdTexts::NoParGen);
        return ExitUnreadable;
    }
    if (!isCompilableFolder(c, folder))
        return ExitUnreadable;
    const QString target = c.args.at(1);
    if (QFileInfo::exists(target) && !c.force) {
        printError(c.err, QStringLiteral("%1: the file already exists; --force replaces it").arg(shownPath(target)));
        return ExitUsage;
    }
    state.Text_Table = c.texts;
    // A ParGen.xml the dialog would refuse, or one that is not well-formed: nothing is written.
    try {
        writeFileAtomically(target, converterExportBytes(kind, state, QDateTime::currentDateTime()));
    } catch (const CqError &e) {
        printError(c.err, e.message());
        return ExitFailed;
    }
    c.out << shownPath(target) << ": written\n";
    return ExitOk;
}

} // namespace

int runExportEipEds(CliContext &c) {
    return describe(c, ConverterExport::EtherNetIpEds);
}

int runExportDnetEds(CliContext &c) {
    return describe(c, ConverterExport::DeviceNetEds);
}

int runReport(CliContext &c) {
    return describe(c, ConverterExport::CommissioningSheet);
}
