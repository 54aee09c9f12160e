// The converter described to its two controllers: both electronic data sheets
// and the commissioning sheet, as the main window's context menu writes them.
#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "descriptors/ConverterExports.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

const QString kPrefix = QStringLiteral("cq40311-cli: ");

int describe(CliContext &c, ConverterExport kind) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUsage;
    const QString target = c.args.at(1);
    if (QFileInfo::exists(target) && !c.force) {
        c.err << kPrefix << target << ": the file already exists; --force replaces it\n";
        return ExitUsage;
    }
    UComon state = configurationState(c, folder);
    state.Text_Table = c.texts;
    try {
        writeFileAtomically(target, converterExportBytes(kind, state, QDateTime::currentDateTime()));
    } catch (const CqError &e) {
        c.err << kPrefix << e.message() << "\n";
        return ExitFailed;
    }
    c.out << target << ": written\n";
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
