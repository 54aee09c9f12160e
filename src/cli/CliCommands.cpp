#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "editors/EditorDeclaration.h"
#include "editors/EditorRegistry.h"
#include "lang/ULanguage.h"
#include "platform/FileKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// The examples in cliCommands() are built from this string when that function is first called. A
// static initializer in another source file that called it could run before this string exists.
const QString kTool = QStringLiteral("cq40311-cli");

// Used by the help text and by the message for a wrong argument count, so both show the same
// synopsis, as in "cq40311-cli check <configuration folder>".
QString usageLine(const CliCommand &command) {
    return kTool + QLatin1Char(' ') + command.name + QLatin1Char(' ') + command.synopsis;
}

void printHelp(QTextStream &out) {
    out << "Usage: " << kTool << " [--language NAME] <command> <arguments>\n\n";
    for (const CliCommand &command : cliCommands())
        out << "  " << usageLine(command) << "\n      " << command.summary << "\n      Example: " << command.example
            << "\n";
    out << "\n  " << kTool << " -h, --help   this text\n"
        << "  " << kTool << " --version    the program and its version\n"
        << "  --language NAME  texts from LANGUAGE/NAME.lng beside the program (built-in English otherwise)\n"
        << "  --name=value is the same as --name value; -- ends the options.\n\n"
        << "Exit codes: 0 success, 1 a check or build failed, 2 bad usage or an unreadable input, 130 stopped by "
           "^C.\n";
}

// Returns the exit code so that callers can print and leave in one statement. Nothing goes to
// standard output, which may be piped into another program.
int usageError(QTextStream &err, const QString &message) {
    printError(err, message);
    err << "Try '" << kTool << " --help'.\n";
    return ExitUsage;
}

// The pointer leads into the static table and stays valid for the rest of the run. The match is
// exact, including upper and lower case; nullptr means an unknown name.
const CliCommand *findCommand(const QString &name) {
    for (const CliCommand &command : cliCommands())
        if (command.name == name)
            return &command;
    return nullptr;
}

// Whole names only: shortened names and values glued to a short option are not recognised, so
// "-oFILE" is looked up as it stands and refused.
const CliOption *findOption(const QString &name) {
    for (const CliOption &option : cliOptions())
        if (option.name == name)
            return &option;
    return nullptr;
}

// Options and the command name wherever they stand; everything else is positional.
// "--" ends the options; "--name=value" is the same as "--name value".
struct ParsedLine {
    // Empty until the first positional word is taken, which is also how runCli sees that no
    // command was given.
    QString command;
    QString language;
    // One value per name: when an option is repeated, the last one wins. The global options are
    // kept in the other members and do not appear here.
    QMap<QString, QString> options;
    QStringList positional;
    bool help = false;
    bool version = false;
};

void takePositional(ParsedLine &line, const QString &a) {
    if (line.command.isEmpty())
        line.command = a;
    else
        line.positional << a;
}

// Returns the text of the first problem, or nothing when the whole line was understood. After a
// problem the line is only partly filled and must not be used. Example: "verify --port=70 Line3 --
// -x" gives the command verify, --port with "70", and the positional arguments Line3 and -x.
std::optional<QString> parseLine(const QStringList &arguments, ParsedLine &line) {
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A lone "-" and an empty argument count as positional. Testing optionsEnded first makes
        // everything after "--" positional, even a second "--".
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            takePositional(line, a);
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only long options are split, and at the first equals sign: "--report=a=b" gives the
        // value "a=b", while "-o=x" is looked up whole and is unknown.
        const qsizetype equals = a.startsWith(QLatin1String("--")) ? a.indexOf(QLatin1Char('=')) : -1;
        const QString name = equals < 0 ? a : a.left(equals);
        const CliOption *option = findOption(name);
        if (!option)
            return QStringLiteral("unknown option %1").arg(name);
        QString value;
        // The following argument is taken whatever it looks like, so "--port --json" gives --port
        // the value "--json". The increment of i keeps that argument from being parsed again.
        // "--report=" is accepted with an empty value.
        if (option->takesValue) {
            if (equals >= 0)
                value = a.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments.at(++i);
            else
                return QStringLiteral("%1 needs a value").arg(name);
        } else if (equals >= 0) {
            return QStringLiteral("%1 takes no value").arg(name);
        }
        // The global options are taken out here, so checkAgainst never sees them and they may
        // stand beside any command without being in its list.
        if (name == QLatin1String("--language"))
            line.language = value;
        else if (name == QLatin1String("--help") || name == QLatin1String("-h"))
            line.help = true;
        else if (name == QLatin1String("--version"))
            line.version = true;
        else
            line.options.insert(name, value);
    }
    // A missing command is no problem yet, because --help and --version work without one.
    return std::nullopt;
}

// Needs the command to be known, so it runs after findCommand. Options are checked before the
// argument count: "check A B -o x" reports -o, not the extra folder.
std::optional<QString> checkAgainst(const CliCommand &command, const ParsedLine &line) {
    for (const QString &option : line.options.keys())
        if (!command.options.contains(option))
            return QStringLiteral("%1 takes no option %2").arg(command.name, option);
    // With -1 the command body judges the count itself; update does so because its arguments
    // differ with --devices.
    if (command.positional >= 0 && line.positional.size() != command.positional)
        return QStringLiteral("usage: %1").arg(usageLine(command));
    return std::nullopt;
}

// The state here only carries the language name in and the text table out, and is then dropped.
// The name must be set before Load_Language runs. Commands that need a state build their own with
// configurationState.
QStringList loadTexts(const QString &programFolder, const QString &language) {
    UComon state(programFolder);
    state.Language_Name = language.isEmpty() ? UComon::Default_Language : language;
    Load_Language(state);
    return state.Text_Table;
}

// The last stop for a CqError that a command body did not handle: it becomes one message and exit
// code 1, for example when a ParGen.xml is not well-formed. Other exception types pass through.
int runCommand(const CliCommand &command, CliContext &context) {
    try {
        return command.run(context);
    } catch (const CqError &e) {
        printError(context.err, e.message());
        return ExitFailed;
    }
}

} // namespace

// An option must be listed here for the parser to know it, and in a command's own list to be
// accepted there. Whether it takes a value is fixed for all commands, because the parser decides
// that before it has looked up the command.
const QList<CliOption> &cliOptions() {
    static const QList<CliOption> options = {
        {QStringLiteral("--help")},           {QStringLiteral("-h")},
        {QStringLiteral("--version")},        {QStringLiteral("--language"), true},
        {QStringLiteral("-o"), true},         {QStringLiteral("--json")},
        {QStringLiteral("--force")},          {QStringLiteral("--port"), true},
        {QStringLiteral("--firmware"), true}, {QStringLiteral("--no-echo")},
        {QStringLiteral("--devices"), true},  {QStringLiteral("--jobs"), true},
        {QStringLiteral("--report"), true},
    };
    return options;
}

const QList<CliCommand> &cliCommands() {
    static const QList<CliCommand> commands =
        QList<CliCommand>{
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
            {QStringLiteral("update"),
             QStringLiteral("<configuration folder> <address> | --devices LIST [--jobs N] [--report FILE.json] "
                            "[--firmware FILE] [--port N] [--no-echo]"),
             QStringLiteral("Compiles bin/bank.bin, runs the echo test and writes the image (and the firmware) to the "
                            "converter over TFTP, reading each back; with --devices every converter of the list, N at "
                            "once."),
             kTool + QStringLiteral(" update --devices line3.txt --firmware MASTER/sim40311.sim --report line3.json"),
             -1,
             {QStringLiteral("--firmware"), QStringLiteral("--port"), QStringLiteral("--no-echo"),
              QStringLiteral("--devices"), QStringLiteral("--jobs"), QStringLiteral("--report")},
             runUpdateCommand},
            {QStringLiteral("verify"),
             QStringLiteral("<configuration folder> <address> [--port N]"),
             QStringLiteral("Reads bank.bin back from the converter and compares it field by field with the "
                            "configuration compiled now."),
             kTool + QStringLiteral(" verify PROJECTS/Line3 192.168.2.205"),
             2,
             {QStringLiteral("--port")},
             runVerify},
            {QStringLiteral("diff"),
             QStringLiteral("<folder or bank.bin> <folder or bank.bin>"),
             QStringLiteral("Compares two configurations or images field by field; one line per differing field."),
             kTool + QStringLiteral(" diff PROJECTS/Line3 PROJECTS/Line4/bin/bank.bin"),
             2,
             {},
             runDiff},
        } +
        exportCommands();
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
        return usageError(err,
                          QStringLiteral("--language takes the name of a language (one that Windows can also give a "
                                         "file), not a path"));
    CliContext context{line.positional,
                       line.options.value(QStringLiteral("-o")),
                       line.options.contains(QLatin1String("--json")),
                       line.options.contains(QLatin1String("--force")),
                       loadTexts(programFolder, line.language),
                       programFolder,
                       out,
                       err,
                       line.options};
    return runCommand(*command, context);
}

// Adds the tool's name and the line end, so messages are passed without either: "no command given"
// becomes "cq40311-cli: no command given".
void printError(QTextStream &err, const QString &message) {
    err << kTool << ": " << message << "\n";
}

QString shownPath(const QString &path) {
    return QDir::toNativeSeparators(path);
}

std::optional<QString> unreadableReason(const QString &path) {
    QString error;
    const std::optional<FileKind> kind = fileKind(path, error);
    if (!kind)
        return error;
    switch (*kind) {
    case FileKind::Regular:
        break;
    case FileKind::Directory:
        return QStringLiteral("Is a directory");
    case FileKind::Fifo:
        return QStringLiteral("Is a FIFO");
    case FileKind::Device:
        return QStringLiteral("Is a device");
    case FileKind::Socket:
        return QStringLiteral("Is a socket");
    case FileKind::Other:
        return QStringLiteral("not a regular file");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return std::nullopt;
}

bool readableInput(CliContext &c, const QString &path, bool required) {
    if (!required && !QFileInfo::exists(path))
        return true;
    const std::optional<QString> reason = unreadableReason(path);
    if (reason)
        printError(c.err, QStringLiteral("%1: %2").arg(shownPath(path), *reason));
    return !reason;
}

bool isConfigurationFolder(CliContext &c, const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        printError(c.err, QStringLiteral("%1: %2").arg(shownPath(folder),
                                                       info.exists() ? QStringLiteral("not a folder")
                                                                     : QStringLiteral("No such file or directory")));
        return false;
    }
    // The windows never open a configuration of such a name, and it could not be copied to Windows.
    const QString name = QFileInfo(QDir(folder).absolutePath()).fileName();
    if (!UComon::isConfigurationName(name)) {
        printError(c.err, QStringLiteral("%1: \"%2\" is not a valid configuration name").arg(shownPath(folder), name));
        return false;
    }
    // A script pointed at the wrong folder must not pass on finding nothing to check.
    const QDir dir(folder);
    if (dir.exists(QStringLiteral("ParGen.xml")))
        return true;
    for (const EditorDeclaration *declaration : EditorRegistry::all())
        if (dir.exists(declaration->fileName))
            return true;
    printError(c.err, QStringLiteral("%1: holds none of a configuration's files (ParGen.xml or an editor's file)")
                          .arg(shownPath(folder)));
    return false;
}

// The second test runs only if the first passed, so one message is printed at most. A folder
// holding just editor files passes the first and fails the second.
bool isCompilableFolder(CliContext &c, const QString &folder) {
    return isConfigurationFolder(c, folder) && readableInput(c, QDir(folder).filePath(QStringLiteral("ParGen.xml")));
}

// The project folder must be set before Set_Files, which derives the paths. It is made absolute,
// so "Line3" given in /work becomes /work/Line3. The folder is not checked here, and the texts the
// user chose are not copied into the state.
UComon configurationState(const CliContext &c, const QString &folder) {
    UComon state(c.programFolder);
    state.Folder_Project = QDir(folder).absolutePath();
    state.Set_Files();
    return state;
}
