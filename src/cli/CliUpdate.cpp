#include "cli/Cli.h"

#include "base/SaveFile.h"
#include "base/UComon.h"
#include "descriptors/ConfigurationCheck.h"
#include "editors/EditorDeclaration.h"
#include "editors/EditorRegistry.h"
#include "image/USaveBincc.h"
#include "platform/Console.h"
#include "platform/FolderAccess.h"
#include "platform/IcmpPinger.h"
#include "platform/Interrupt.h"
#include "platform/SteadyClock.h"
#include "updater/ConsoleReport.h"
#include "updater/ConverterAddress.h"
#include "updater/DeviceList.h"
#include "updater/DeviceUpdate.h"
#include "updater/StepLog.h"
#include "updater/UpdaterRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

static_assert(ExitInterrupted == Interrupted_Exit_Code, "a run ended in order exits as one ended at once");

// Used when --jobs is absent. updateAll starts no more threads than there are converters, so three
// devices get three workers, not eight.
constexpr int Default_Jobs = 8;
constexpr int Max_Jobs = 64;

// What every converter of a run shares.
struct UpdateSettings {
    quint16 port = 0;
    bool echo = true;
    QString firmware; // --firmware; empty for none
};

// Progress lines from every worker, whole lines only; silent unless standard error is a terminal.
class ProgressLines {
public:
    explicit ProgressLines(QTextStream &err) : m_err(err), m_enabled(isTerminal(StandardStream::Error)) {}
    bool enabled() const { return m_enabled; }
    void write(const QString &line) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_err << line << "\n";
        m_err.flush();
    }

private:
    QTextStream &m_err;
    bool m_enabled;
    std::mutex m_mutex;
};

// What became of one converter, and how long it took.
struct DeviceOutcome : DeviceUpdateOutcome {
    double seconds = 0;
};

// One converter on a worker thread, with its own echo socket and transfers;
// cancel is the user's ^C.
DeviceOutcome updateOne(const CliContext &c, const DeviceEntry &device, const UpdateSettings &settings,
                        ProgressLines &progress, const std::atomic<bool> &cancel) {
    QElapsedTimer timer;
    timer.start();
    const QString prefix = device.addressText + QLatin1Char(' ');
    const auto line = [&](const QString &text) { progress.write(prefix + text); };
    ConsoleReport console(line);
    IcmpPinger pinger;
    SteadyClock clock;
    DeviceUpdateRequest request;
    request.programFolder = c.programFolder;
    request.folder = device.folder;
    request.addressText = device.addressText;
    request.address = device.address;
    request.port = settings.port;
    request.echo = settings.echo;
    request.firmware = device.firmware.isEmpty() ? settings.firmware : device.firmware;
    DeviceUpdateServices services{pinger, clock, tftpClientFactory(), nullptr, {}, &cancel};
    if (progress.enabled()) {
        services.progress = &console;
        services.phase = line;
    }
    DeviceOutcome outcome;
    static_cast<DeviceUpdateOutcome &>(outcome) = ::updateDevice(request, c.texts, services);
    outcome.seconds = double(timer.elapsed()) / 1000.0;
    return outcome;
}

// Serves the converters with up to jobs workers, each with its own transfers, in list order of results.
// Once cancel is set no converter is started; those left are "not started".
std::vector<DeviceOutcome> updateAll(const CliContext &c, const QList<DeviceEntry> &devices,
                                     const UpdateSettings &settings, int jobs, ProgressLines &progress,
                                     const std::atomic<bool> &cancel) {
    std::vector<DeviceOutcome> outcomes(size_t(devices.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < devices.size(); i = next++) {
            if (cancel.load())
                static_cast<DeviceUpdateOutcome &>(outcomes[size_t(i)]) = notStartedOutcome();
            else
                outcomes[size_t(i)] = updateOne(c, devices[i], settings, progress, cancel);
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < qMin<qsizetype>(jobs, devices.size()); ++i)
        workers.emplace_back(work);
    for (std::thread &w : workers)
        w.join();
    return outcomes;
}

QString resultWord(DeviceUpdateOutcome::Result result) {
    switch (result) {
    case DeviceUpdateOutcome::Result::Ok:
        return QStringLiteral("ok");
    case DeviceUpdateOutcome::Result::Failed:
        break;
    case DeviceUpdateOutcome::Result::Interrupted:
        return interruptedWord();
    }
    return QStringLiteral("failed");
}

QString secondsText(double seconds) {
    return QString::number(seconds, 'f', 1);
}

void printTable(QTextStream &out, const QList<DeviceEntry> &devices, const std::vector<DeviceOutcome> &outcomes) {
    const QStringList header = {QStringLiteral("address"), QStringLiteral("configuration"), QStringLiteral("result"),
                                QStringLiteral("seconds"), QStringLiteral("message")};
    QList<QStringList> rows = {header};
    for (qsizetype i = 0; i < devices.size(); ++i) {
        const DeviceOutcome &o = outcomes[size_t(i)];
        rows.append(
            {devices[i].addressText, devices[i].folderText, resultWord(o.result), secondsText(o.seconds), o.message});
    }
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &row : rows)
        for (qsizetype col = 0; col < row.size(); ++col)
            widths[col] = qMax(widths[col], row[col].size());
    for (const QStringList &row : rows) {
        QString line;
        for (qsizetype col = 0; col + 1 < row.size(); ++col)
            line += row[col].leftJustified(widths[col] + 2);
        out << line << row.last() << "\n";
    }
}

QJsonObject reportEntry(const DeviceEntry &device, const DeviceOutcome &o) {
    QJsonArray steps;
    for (int i = 0; i < Update_Step_Count; ++i) {
        const StepLog::Entry &e = o.steps[size_t(i)];
        // A step the run never reached (compile or echo test failed) did not run either.
        const QString word =
            e.state == StepState::Waiting ? QStringLiteral("not run") : stepResultWord(e.state, e.afterFailure);
        steps.append(QJsonObject{{QStringLiteral("step"), stepWord(UpdateStep(i))},
                                 {QStringLiteral("result"), word},
                                 {QStringLiteral("bytes"), e.bytes}});
    }
    return {{QStringLiteral("address"), device.addressText},  {QStringLiteral("folder"), device.folderText},
            {QStringLiteral("result"), resultWord(o.result)}, {QStringLiteral("message"), o.message},
            {QStringLiteral("seconds"), o.seconds},           {QStringLiteral("steps"), steps}};
}

void writeReport(const QString &path, const QList<DeviceEntry> &devices, const std::vector<DeviceOutcome> &outcomes) {
    QJsonArray report;
    for (qsizetype i = 0; i < devices.size(); ++i)
        report.append(reportEntry(devices[i], outcomes[size_t(i)]));
    writeFileAtomically(path, QJsonDocument(report).toJson(QJsonDocument::Indented));
}

// A whole number option within bounds, or its default when absent; nothing after reporting a bad value.
std::optional<int> numberOption(CliContext &c, const QString &name, int min, int max, int absent) {
    // The default is returned as it is, without a check against min and max, so callers must pass
    // one that suits them.
    if (!c.has(name))
        return absent;
    bool ok = false;
    // toInt yields 0 and clears ok for empty, non-numeric or overflowing text, so ok has to be
    // tested along with the bounds.
    const int value = c.value(name).toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
    // The typed value is filled in last, so a "%1" inside it is not taken for a placeholder.
    printError(c.err,
               QStringLiteral("%1 takes a number %2-%3, not \"%4\"").arg(name).arg(min).arg(max).arg(c.value(name)));
    return std::nullopt;
}

// The devices of --devices LIST, every folder and firmware file checked; nothing after reporting the bad line.
std::optional<QList<DeviceEntry>> readDeviceList(CliContext &c, const QString &listPath) {
    QFile file(listPath);
    if (!readableInput(c, listPath) || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const DeviceListResult parsed =
        DeviceList::parse(file.read(DeviceList::Max_Bytes + 1), QFileInfo(listPath).absolutePath());
    if (const auto *error = std::get_if<DeviceListError>(&parsed)) {
        printError(c.err, DeviceList::errorText(shownPath(listPath), *error));
        return std::nullopt;
    }
    const QList<DeviceEntry> devices = std::get<QList<DeviceEntry>>(parsed);
    for (const DeviceEntry &d : devices) {
        // The reason first, then the line that named it.
        if (!isCompilableFolder(c, d.folder) || (!d.firmware.isEmpty() && !readableInput(c, d.firmware))) {
            printError(c.err, DeviceList::errorText(shownPath(listPath), {d.line, QStringLiteral("cannot be used")}));
            return std::nullopt;
        }
    }
    return devices;
}

// The one converter of the command line.
std::optional<QList<DeviceEntry>> commandLineDevice(CliContext &c) {
    if (c.args.size() != 2) {
        printError(c.err, QStringLiteral("update takes FOLDER ADDRESS, or --devices LIST"));
        return std::nullopt;
    }
    // The address is tested first. If it is bad, the folder is not looked at, so only one of the
    // two is reported.
    const std::optional<quint32> address = addressArgument(c, c.args.at(1));
    if (!address || !isCompilableFolder(c, c.args.at(0)))
        return std::nullopt;
    // The firmware member is not set here, so updateDevice falls back to --firmware. The folder is
    // kept twice: as typed for the output, and absolute for the work.
    DeviceEntry device;
    device.addressText = c.args.at(1);
    device.address = *address;
    device.folderText = c.args.at(0);
    device.folder = QDir(c.args.at(0)).absolutePath();
    return QList<DeviceEntry>{device};
}

// A path with its folder's links resolved, for a file that may not exist yet.
QString resolvedPath(const QString &path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Every file a run reads or writes besides the report: the list, the firmware
// images and each configuration's files, its bank.bin included.
QStringList runFiles(const CliContext &c, const QList<DeviceEntry> &devices, const UpdateSettings &settings) {
    QStringList files;
    if (c.has(QStringLiteral("--devices")))
        files << c.value(QStringLiteral("--devices"));
    if (!settings.firmware.isEmpty())
        files << settings.firmware;
    for (const DeviceEntry &d : devices) {
        if (!d.firmware.isEmpty())
            files << d.firmware;
        const UComon state = configurationState(c, d.folder);
        files << state.File_ParGen << USaveBincc::imagePath(state);
        for (const EditorDeclaration *declaration : EditorRegistry::all())
            files << declaration->path(state);
    }
    return files;
}

// --report FILE, checked before anything is sent so that a run never ends
// unreported, nor with its report written over one of its own inputs.
bool reportPathUsable(CliContext &c, const QString &report, const QStringList &inputs) {
    const QFileInfo info(report);
    const QFileInfo folder(info.absolutePath());
    QString why;
    if (info.isDir())
        why = QStringLiteral("Is a directory");
    else if (!folder.isDir())
        why = QStringLiteral("its folder does not exist");
    else if (!FolderAccess().canWrite(folder.absoluteFilePath()))
        why = QStringLiteral("its folder is not writable");
    // Case is ignored: Windows would take the two names for one file.
    const QString target = resolvedPath(report);
    for (const QString &input : inputs)
        if (why.isEmpty() && resolvedPath(input).compare(target, Qt::CaseInsensitive) == 0)
            why = QStringLiteral("is an input of this run (%1); the report would replace it").arg(shownPath(input));
    if (!why.isEmpty())
        printError(c.err, QStringLiteral("--report %1: %2").arg(shownPath(report), why));
    return why.isEmpty();
}

// The firmware images that are there but must not be sent; the first reported with where it was named.
bool firmwareUsable(CliContext &c, const QList<DeviceEntry> &devices, const UpdateSettings &settings) {
    if (!settings.firmware.isEmpty()) {
        if (const std::optional<QString> fault = firmwareImageFault(settings.firmware)) {
            printError(c.err, *fault);
            return false;
        }
    }
    for (const DeviceEntry &d : devices) {
        if (d.firmware.isEmpty())
            continue;
        if (const std::optional<QString> fault = firmwareImageFault(d.firmware)) {
            printError(c.err, DeviceList::errorText(shownPath(c.value(QStringLiteral("--devices"))), {d.line, *fault}));
            return false;
        }
    }
    return true;
}

// Each configuration as check sees it; the failing files' lines, and false, when one fails.
bool configurationsPass(CliContext &c, const QList<DeviceEntry> &devices, bool fleet) {
    QStringList checked;
    int refused = 0;
    for (const DeviceEntry &d : devices) {
        if (checked.contains(d.folder))
            continue;
        checked << d.folder;
        bool passes = true;
        for (const FileCheck &check : checkConfigurationFiles(d.folder, c.texts)) {
            if (!check.failure)
                continue;
            passes = false;
            // With several configurations, each line names its folder.
            const QString file = fleet ? shownPath(QDir(d.folderText).filePath(check.fileName)) : check.fileName;
            c.out << FileCheck{file, check.failure}.line() << "\n";
        }
        refused += passes ? 0 : 1;
    }
    if (refused > 0)
        printError(c.err, QStringLiteral("%1 refused by check; nothing was sent")
                              .arg(fleet ? QStringLiteral("%1 of the configurations").arg(refused)
                                         : QStringLiteral("the configuration")));
    return refused == 0;
}

} // namespace

int runUpdateCommand(CliContext &c) {
    const bool fleet = c.has(QStringLiteral("--devices"));
    if (fleet && !c.args.isEmpty()) {
        printError(c.err, QStringLiteral("update --devices LIST takes no FOLDER ADDRESS"));
        return ExitUsage;
    }
    if (!fleet && (c.has(QStringLiteral("--jobs")) || c.has(QStringLiteral("--report")))) {
        printError(c.err, QStringLiteral("--jobs and --report go with --devices LIST"));
        return ExitUsage;
    }
    UpdateSettings settings;
    settings.echo = !c.has(QStringLiteral("--no-echo"));
    const std::optional<quint16> port = portOption(c);
    const std::optional<int> jobs = numberOption(c, QStringLiteral("--jobs"), 1, Max_Jobs, Default_Jobs);
    if (!port || !jobs)
        return ExitUsage;
    settings.port = *port;
    if (c.has(QStringLiteral("--firmware"))) {
        settings.firmware = QFileInfo(c.value(QStringLiteral("--firmware"))).absoluteFilePath();
        if (!readableInput(c, settings.firmware))
            return ExitUsage;
    }
    // Every input is checked before anything is sent.
    const std::optional<QList<DeviceEntry>> devices =
        fleet ? readDeviceList(c, c.value(QStringLiteral("--devices"))) : commandLineDevice(c);
    if (!devices)
        return ExitUsage;
    if (c.has(QStringLiteral("--report")) &&
        !reportPathUsable(c, c.value(QStringLiteral("--report")), runFiles(c, *devices, settings)))
        return ExitUsage;
    if (!firmwareUsable(c, *devices, settings) || !configurationsPass(c, *devices, fleet))
        return ExitFailed;
    ProgressLines progress(c.err);
    // From here a ^C or SIGTERM ends the run in order: the table and the report
    // still say what became of every converter. A second one ends it at once.
    const InterruptCatcher interrupt;
    const std::vector<DeviceOutcome> outcomes = updateAll(c, *devices, settings, *jobs, progress, interrupt.flag());
    const bool allOk = std::all_of(outcomes.begin(), outcomes.end(), [](const DeviceOutcome &o) { return o.ok(); });
    const bool interrupted = std::any_of(outcomes.begin(), outcomes.end(), [](const DeviceOutcome &o) {
        return o.result == DeviceUpdateOutcome::Result::Interrupted;
    });
    if (!fleet) {
        const DeviceOutcome &o = outcomes.front();
        c.out << devices->front().addressText << ' ' << devices->front().folderText << ": " << resultWord(o.result)
              << ": " << o.message << "\n";
    } else {
        printTable(c.out, *devices, outcomes);
        if (c.has(QStringLiteral("--report")))
            writeReport(c.value(QStringLiteral("--report")), *devices, outcomes);
    }
    c.out.flush();
    return interrupted ? ExitInterrupted : allOk ? ExitOk : ExitFailed;
}

std::optional<quint32> addressArgument(CliContext &c, const QString &text) {
    // The same rule as the updater's and the device lists'.
    const ConverterAddress parsed = ConverterAddress::parse(text);
    if (!parsed.address)
        printError(c.err, parsed.error);
    return parsed.address;
}

// The upper bound of 65535 makes the narrowing to quint16 lossless.
std::optional<quint16> portOption(CliContext &c) {
    const std::optional<int> port = numberOption(c, QStringLiteral("--port"), 1, 65535, Update_Port);
    return port ? std::optional<quint16>(quint16(*port)) : std::nullopt;
}
