#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "image/USaveBincc.h"
#include "platform/Console.h"
#include "platform/IcmpPinger.h"
#include "platform/SteadyClock.h"
#include "updater/ConsoleReport.h"
#include "updater/StepLog.h"
#include "updater/UpdaterRun.h"
#include "updatewizard/DeviceList.h"
#include "updatewizard/PingTest.h"
#include "updatewizard/UpdaterCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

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

// What became of one converter.
struct DeviceOutcome {
    bool ok = false;
    QString message;
    double seconds = 0;
    std::array<StepLog::Entry, Update_Step_Count> steps{};
};

// The echo test as the wizard runs it; the reason it failed, or nothing when the converter answered.
std::optional<QString> echoFailure(const QString &address, const QStringList &texts) {
    IcmpPinger pinger;
    SteadyClock clock;
    PingTest test(pinger, clock);
    switch (test.run({[&] { return address; }, {}, {}, {}})) {
    case PingTest::Outcome::Found:
        return std::nullopt;
    case PingTest::Outcome::NotFound:
        return texts.value(1713);
    case PingTest::Outcome::CannotSend:
        return texts.value(1714);
    case PingTest::Outcome::NotPermitted:
        return texts.value(1716);
    }
    return std::nullopt;
}

// Compiles bin/bank.bin as Update Device does; its path.
QString compileBank(const CliContext &c, const QString &folder) {
    const UComon state = configurationState(c, folder);
    USaveBincc bin(state);
    bin.Compile_Configuration();
    // bin/ may be missing from a folder kept in version control, which drops empty folders.
    QDir().mkpath(QFileInfo(USaveBincc::imagePath(state)).absolutePath());
    bin.Write_Configuration_Image();
    return USaveBincc::imagePath(state);
}

// Compile, echo test, then the updater's steps with read-back; runs on a worker thread.
DeviceOutcome updateDevice(const CliContext &c, const DeviceEntry &device, const UpdateSettings &settings,
                           ProgressLines &progress) {
    QElapsedTimer timer;
    timer.start();
    DeviceOutcome outcome;
    const QString prefix = device.addressText + QLatin1Char(' ');
    ConsoleReport console([&](const QString &line) { progress.write(prefix + line); });
    StepLog log(progress.enabled() ? &console : nullptr);
    const auto finish = [&](bool ok, const QString &message) {
        outcome.ok = ok;
        outcome.message = message;
        outcome.seconds = double(timer.elapsed()) / 1000.0;
        for (int i = 0; i < Update_Step_Count; ++i)
            outcome.steps[size_t(i)] = log.entry(UpdateStep(i));
        return outcome;
    };
    QString bank;
    try {
        bank = compileBank(c, device.folder);
    } catch (const CqError &e) {
        return finish(false, QStringLiteral("compile: ") + e.message());
    }
    if (settings.echo) {
        if (progress.enabled())
            progress.write(prefix + QStringLiteral("echo test"));
        if (const std::optional<QString> why = echoFailure(device.addressText, c.texts))
            return finish(false, QStringLiteral("echo test: ") + *why);
    }
    const QString firmware = device.firmware.isEmpty() ? settings.firmware : device.firmware;
    UpdaterRequest request;
    request.address = device.address;
    request.port = settings.port;
    request.steps = {!firmware.isEmpty(), !firmware.isEmpty(), true, true};
    request.firmwareImage = firmware;
    request.configurationImage = bank;
    const UpdateResult result = runUpdate(request, log);
    if (result.code == UpdateResult::Code::Success)
        return finish(true, result.text);
    const std::optional<UpdateStep> failed = log.failedStep();
    return finish(false, failed ? stepWord(*failed) + QStringLiteral(": ") + result.text : result.text);
}

// Serves the converters with up to jobs workers, each with its own transfers, in list order of results.
std::vector<DeviceOutcome> updateAll(const CliContext &c, const QList<DeviceEntry> &devices,
                                     const UpdateSettings &settings, int jobs, ProgressLines &progress) {
    std::vector<DeviceOutcome> outcomes(size_t(devices.size()));
    std::atomic<qsizetype> next{0};
    const auto work = [&] {
        for (qsizetype i = next++; i < devices.size(); i = next++)
            outcomes[size_t(i)] = updateDevice(c, devices[i], settings, progress);
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < qMin<qsizetype>(jobs, devices.size()); ++i)
        workers.emplace_back(work);
    for (std::thread &w : workers)
        w.join();
    return outcomes;
}

QString resultWord(bool ok) {
    return ok ? QStringLiteral("ok") : QStringLiteral("failed");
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
            {devices[i].addressText, devices[i].folderText, resultWord(o.ok), secondsText(o.seconds), o.message});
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
    return {{QStringLiteral("address"), device.addressText}, {QStringLiteral("folder"), device.folderText},
            {QStringLiteral("result"), resultWord(o.ok)},    {QStringLiteral("message"), o.message},
            {QStringLiteral("seconds"), o.seconds},          {QStringLiteral("steps"), steps}};
}

void writeReport(const QString &path, const QList<DeviceEntry> &devices, const std::vector<DeviceOutcome> &outcomes) {
    QJsonArray report;
    for (qsizetype i = 0; i < devices.size(); ++i)
        report.append(reportEntry(devices[i], outcomes[size_t(i)]));
    writeFileAtomically(path, QJsonDocument(report).toJson(QJsonDocument::Indented));
}

// A whole number option within bounds, or its default when absent; nothing after reporting a bad value.
std::optional<int> numberOption(CliContext &c, const QString &name, int min, int max, int absent) {
    if (!c.has(name))
        return absent;
    bool ok = false;
    const int value = c.value(name).toInt(&ok);
    if (ok && value >= min && value <= max)
        return value;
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
    const std::optional<quint32> address = addressArgument(c, c.args.at(1));
    if (!address || !isCompilableFolder(c, c.args.at(0)))
        return std::nullopt;
    DeviceEntry device;
    device.addressText = c.args.at(1);
    device.address = *address;
    device.folderText = c.args.at(0);
    device.folder = QDir(c.args.at(0)).absolutePath();
    return QList<DeviceEntry>{device};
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
    ProgressLines progress(c.err);
    const std::vector<DeviceOutcome> outcomes = updateAll(c, *devices, settings, *jobs, progress);
    const bool allOk = std::all_of(outcomes.begin(), outcomes.end(), [](const DeviceOutcome &o) { return o.ok; });
    if (!fleet) {
        const DeviceOutcome &o = outcomes.front();
        c.out << devices->front().addressText << ' ' << devices->front().folderText << ": " << resultWord(o.ok) << ": "
              << o.message << "\n";
        return allOk ? ExitOk : ExitFailed;
    }
    printTable(c.out, *devices, outcomes);
    if (c.has(QStringLiteral("--report")))
        writeReport(c.value(QStringLiteral("--report")), *devices, outcomes);
    return allOk ? ExitOk : ExitFailed;
}

std::optional<quint32> addressArgument(CliContext &c, const QString &text) {
    // The same rule as the echo test's and the updater's.
    if (const std::optional<quint32> networkOrder = IcmpPinger::parseAddress(text))
        return qFromBigEndian(*networkOrder);
    printError(c.err, QStringLiteral("\"%1\" is not an address of four numbers 0-255").arg(text));
    return std::nullopt;
}

std::optional<quint16> portOption(CliContext &c) {
    const std::optional<int> port = numberOption(c, QStringLiteral("--port"), 1, 65535, Update_Port);
    return port ? std::optional<quint16>(quint16(*port)) : std::nullopt;
}
