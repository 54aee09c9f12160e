#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace {

const QString kTool = QStringLiteral("cq40311-cli");

QString usageLine(const CliCommand &command) {
    return kTool + QLatin1Char(' ') + command.name + QLatin1Char(' ') + command.synopsis;
}

void printHelp(QTextStream &out) {
    out << "Usage: " << kTool << " [--language NAME] <command> <arguments>\n\n";
    for (const CliCommand &command : cliCommands())
        out << "  " << usageLine(command) << "\n      " << command.summary << "\n      Example: " << command.example
            << "\n";
    out << "\n  " << kTool << " --help       this text\n"
        << "  " << kTool << " --version    the program and its version\n"
        << "  --language NAME  texts from LANGUAGE/NAME.lng beside the program (built-in English otherwise)\n\n"
        << "Exit codes: 0 success, 1 a check or build failed, 2 bad usage or an unreadable input.\n";
}

int usageError(QTextStream &err, const QString &message) {
    err << kTool << ": " << message << "\nTry '" << kTool << " --help'.\n";
    return ExitUsage;
}

const CliCommand *findCommand(const QString &name) {
    for (const CliCommand &command : cliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// Options and the command name wherever they stand; everything else is positional.
struct ParsedLine {
    QString command;
    QString language;
    QStringList options;
    QStringList positional;
    QString output;
    bool help = false;
    bool version = false;
};

std::optional<QString> parseLine(const QStringList &arguments, ParsedLine &line) {
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        const bool takesValue = a == QLatin1String("--language") || a == QLatin1String("-o");
        if (takesValue && i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(a);
        if (a == QLatin1String("--language"))
            line.language = arguments.at(++i);
        else if (a == QLatin1String("-o"))
            line.output = arguments.at(++i), line.options << a;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            line.help = true;
        else if (a == QLatin1String("--version"))
            line.version = true;
        else if (a == QLatin1String("--json") || a == QLatin1String("--force"))
            line.options << a;
        else if (a.startsWith(QLatin1Char('-')) && a.size() > 1)
            return QStringLiteral("unknown option %1").arg(a);
        else if (line.command.isEmpty())
            line.command = a;
        else
            line.positional << a;
    }
    return std::nullopt;
}

std::optional<QString> checkAgainst(const CliCommand &command, const ParsedLine &line) {
    for (const QString &option : line.options)
        if (!command.options.contains(option))
            return QStringLiteral("%1 takes no option %2").arg(command.name, option);
    if (line.positional.size() != command.positional)
        return QStringLiteral("usage: %1").arg(usageLine(command));
    return std::nullopt;
}

QStringList loadTexts(const QString &programFolder, const QString &language) {
    UComon state(programFolder);
    state.Language_Name = language.isEmpty() ? UComon::Default_Language : language;
    Load_Language(state);
    return state.Text_Table;
}

int runCommand(const CliCommand &command, CliContext &context) {
    try {
        return command.run(context);
    } catch (const CqError &e) {
        context.err << e.message() << "\n";
        return ExitFailed;
    }
}

} // namespace

const QList<CliCommand> &cliCommands() {
    static const QList<CliCommand> commands = {
        {QStringLiteral("compile"),
         QStringLiteral("<configuration folder> [-o FILE]"),
         QStringLiteral("Builds the configuration image from ParGen.xml and writes it (default bin/bank.bin of the "
                        "folder)."),
         kTool + QStringLiteral(" compile PROJECTS/Line3"),
         1,
         {QStringLiteral("-o")},
         runCompile},
        {QStringLiteral("inspect"),
         QStringLiteral("<bank.bin> [--json]"),
         QStringLiteral("Shows every field of a configuration image and whether its checksum holds."),
         kTool + QStringLiteral(" inspect PROJECTS/Line3/bin/bank.bin --json"),
         1,
         {QStringLiteral("--json")},
         runReadOut},
        {QStringLiteral("check"),
         QStringLiteral("<configuration folder>"),
         QStringLiteral("Checks ParGen.xml and every editor file of the folder as the windows' OK buttons do."),
         kTool + QStringLiteral(" check PROJECTS/Line3"),
         1,
         {},
         runCheck},
        {QStringLiteral("export-gsd"),
         QStringLiteral("<configuration folder> <file.gsd> [--force]"),
         QStringLiteral("Writes the PROFIBUS GSD file; an existing file is kept unless --force."),
         kTool + QStringLiteral(" export-gsd PROJECTS/Line3 Line3.gsd"),
         2,
         {QStringLiteral("--force")},
         runExportGsd},
        {QStringLiteral("export-eds"),
         QStringLiteral("<configuration folder> <file.eds> [--force]"),
         QStringLiteral("Writes the CANopen EDS file (local time); an existing file is kept unless --force."),
         kTool + QStringLiteral(" export-eds PROJECTS/Line3 Line3.eds"),
         2,
         {QStringLiteral("--force")},
         runExportEds},
    };
    return commands;
}

int runCli(const QStringList &arguments, const QString &programFolder, QTextStream &out, QTextStream &err) {
    ParsedLine line;
    if (const auto problem = parseLine(arguments, line))
        return usageError(err, *problem);
    if (line.help) {
        printHelp(out);
        return ExitOk;
    }
    if (line.version) {
        out << UComon::SW_Code << ' ' << UComon::SW_Version << "\n";
        return ExitOk;
    }
    if (line.command.isEmpty())
        return usageError(err, QStringLiteral("no command given"));
    const CliCommand *command = findCommand(line.command);
    if (!command)
        return usageError(err, QStringLiteral("unknown command %1").arg(line.command));
    if (const auto problem = checkAgainst(*command, line))
        return usageError(err, *problem);
    if (!line.language.isEmpty() && !UComon::isPlainFolderName(line.language))
        return usageError(err, QStringLiteral("--language takes the name of a language, not a path"));
    CliContext context{line.positional,
                       line.output,
                       line.options.contains(QLatin1String("--json")),
                       line.options.contains(QLatin1String("--force")),
                       loadTexts(programFolder, line.language),
                       programFolder,
                       out,
                       err};
    return runCommand(*command, context);
}

bool isConfigurationFolder(CliContext &c, const QString &folder) {
    if (QFileInfo(folder).isDir())
        return true;
    c.err << "Not a configuration folder: " << folder << "\n";
    return false;
}

UComon configurationState(const CliContext &c, const QString &folder) {
    UComon state(c.programFolder);
    state.Folder_Project = QDir(folder).absolutePath();
    state.Set_Files();
    return state;
}
