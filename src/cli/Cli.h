#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

class UComon;

// Exit codes of the command-line tool: an input that was read and refused fails
// with 1; one that cannot be read at all (missing where required, a folder, no
// permission) ends the run as bad usage does. A run the user stopped (^C,
// SIGTERM, the console closed) ends with 130, as shells report ^C.
enum CliExit : int { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitUnreadable = 2, ExitInterrupted = 130 };

// What a command gets: its arguments after option parsing, the text table in
// the chosen language and the two output streams.
struct CliContext {
    QStringList args;  // positional arguments after the command name
    QString output;    // -o FILE
    bool json = false; // --json
    bool force = false;
    QStringList texts;
    QString programFolder;
    QTextStream &out;
    QTextStream &err;
    // Every option given, by name ("--port"), with its value ("" for a flag).
    QMap<QString, QString> options;

    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option); }
};

// An option the tool knows; a command lists the names it accepts.
struct CliOption {
    QString name;
    bool takesValue = false;
};

// Every option of every command, the global ones included.
const QList<CliOption> &cliOptions();

struct CliCommand {
    QString name;
    QString synopsis; // arguments after the name, for the usage lines
    QString summary;  // one line for --help
    QString example;
    int positional = 1;  // number of positional arguments it needs; -1: the command checks them
    QStringList options; // the options it accepts, by name: "-o", "--json", "--force"
    std::function<int(CliContext &)> run;
};

// Every command in the order --help lists them.
const QList<CliCommand> &cliCommands();

// Runs the tool on its arguments (without the program name).
int runCli(const QStringList &arguments, const QString &programFolder, QTextStream &out, QTextStream &err);

// Command bodies.
int runCompile(CliContext &c);
int runReadOut(CliContext &c);
int runCheck(CliContext &c);
int runUpdateCommand(CliContext &c);
int runVerify(CliContext &c);
int runDiff(CliContext &c);

// The configuration image compiled now from a folder, as Update Device builds it; throws CqError
// for a ParGen.xml that is not well-formed.
QByteArray compiledImage(const CliContext &c, const QString &folder);
// A converter's address (first octet highest) by the echo test's rule; nothing after reporting a bad one.
std::optional<quint32> addressArgument(CliContext &c, const QString &text);
// --port, the update port unless given; nothing after reporting a bad value.
std::optional<quint16> portOption(CliContext &c);
// One command per row of the export table, in its order (CliExport.cpp).
QList<CliCommand> exportCommands();

// Prints a runtime error on standard error, after the tool's name as common tools do.
void printError(QTextStream &err, const QString &message);

// A path as the messages show it: with this system's own separators, as the
// user types paths in its shell, whatever separators it was given or joined with.
QString shownPath(const QString &path);

// Why a file cannot be read at all: missing, not a regular file, no permission.
std::optional<QString> unreadableReason(const QString &path);

// An input file of a command; reports "<path>: <reason>" and returns false when it
// cannot be read at all. A file that is not required may be missing.
bool readableInput(CliContext &c, const QString &path, bool required = true);

// A configuration folder given on the command line; reports and returns false
// when it is not a folder or holds none of a configuration's files.
bool isConfigurationFolder(CliContext &c, const QString &folder);

// A configuration folder whose image can be compiled: the same, and its
// ParGen.xml readable. Without it a compile would give the defaults' image,
// which must never reach a converter by mistake.
bool isCompilableFolder(CliContext &c, const QString &folder);

// The program state with the given folder as the active configuration and its file paths derived.
UComon configurationState(const CliContext &c, const QString &folder);
