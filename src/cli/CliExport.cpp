// Every export of the configuration, one command each, from the export table.
#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "descriptors/ConverterExports.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

int runExport(CliContext &c, const ExportRow &row) {
    const QString folder = c.args.at(0);
    if (!isConfigurationFolder(c, folder))
        return ExitUnreadable;
    UComon state = configurationState(c, folder);
    state.Text_Table = c.texts;
    // An input may be missing (its defaults or an empty table), but not unreadable.
    for (const QString &input : exportInputs(row, state))
        if (!readableInput(c, input, false))
            return ExitUnreadable;
    if (row.needsParGen && !QFileInfo::exists(state.File_ParGen)) {
        printError(c.err, missingParGenMessage(row, c.texts));
        return ExitUnreadable;
    }
    const QString target = exportFileName(row, c.args.at(1));
    // One rule for every export, whatever the windows do: a script never replaces a file by accident.
    if (QFileInfo::exists(target) && !c.force) {
        printError(c.err, QStringLiteral("%1: the file already exists; --force replaces it").arg(shownPath(target)));
        return ExitUsage;
    }
    // What the inputs refuse (the dialog's rules, a file that is not well-formed) writes nothing.
    try {
        writeFileAtomically(target, row.bytes(state, QDateTime::currentDateTime()));
    } catch (const CqError &e) {
        printError(c.err, e.message());
        return ExitFailed;
    }
    c.out << shownPath(target) << ": written\n";
    return ExitOk;
}

} // namespace

QList<CliCommand> exportCommands() {
    QList<CliCommand> commands;
    for (const ExportRow &row : exportRows()) {
        const QString example = suggestedExportName(row, QStringLiteral("Line3"));
        commands.append({row.command,
                         QStringLiteral("<configuration folder> <file.%1> [--force]").arg(row.extension),
                         row.summary,
                         QStringLiteral("cq40311-cli %1 PROJECTS/Line3 %2").arg(row.command, example),
                         2,
                         {QStringLiteral("--force")},
                         [&row](CliContext &c) { return runExport(c, row); }});
    }
    return commands;
}
