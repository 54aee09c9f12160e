// cq40311-cli update --devices against a line of 16 converters, each an in.tftpd
// of its own, each converter getting a 1 MiB firmware and its configuration
// image with read-back. Every round runs --jobs 1 and then --jobs 8 as whole
// processes; the speed-up is the median of the rounds' ratios, the memory the
// tool's peak resident size. Measured on three kinds of line, inside a private
// network namespace:
//   loopback  the servers on 127.0.0.11-26: the transfers wait on nothing but the processor;
//   shaped    the same with each address behind a 100 Mbit/s htb class on lo;
//   delayed   each server in a second namespace behind a wire of its own with a
//             1 ms delay each way: two tap devices, a vde_switch on each and a
//             wirefilter between them, as a converter sits behind its own line.
// Needs root, unshare, nsenter, ip, tc, in.tftpd (tftpd-hpa) and, for the delayed
// line, vde_switch and wirefilter (vde2). Run by hand: bench_fleet [ROUNDS] [--jobs N] [LINE...],
// N the jobs measured against one (8 unless given).
#include "PrivateNetwork.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "platform/IcmpPinger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#ifndef CQ_CLI_PATH
#error "CQ_CLI_PATH must name the built command-line tool"
#endif

extern char **environ;

namespace {

constexpr char kInsideMarker[] = "CQ_BENCH_FLEET_INSIDE_NAMESPACE";
constexpr int kConverters = 16;
constexpr quint16 kPort = 2007;

struct ToolRun {
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0;
    double converterSeconds = 0; // the mean of the table's seconds (tenths), each converter's own time
};

// The mean of the seconds column of the tool's table ("address configuration result seconds message").
double meanConverterSeconds(const QString &table) {
    QFile f(table);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    double sum = 0;
    int count = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() > 3) {
            sum += fields[3].toDouble();
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// One run of the tool, its output to a file; nothing unless it succeeded.
std::optional<ToolRun> runTool(const QStringList &arguments, const QString &outputFile) {
    std::vector<QByteArray> args = {QByteArrayLiteral(CQ_CLI_PATH)};
    for (const QString &a : arguments)
        args.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, QFile::encodeName(outputFile).constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::nullopt;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto secondsOf = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return ToolRun{seconds, usage.ru_maxrss, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime),
                   meanConverterSeconds(outputFile)};
}

// One htb class of rate mbit per converter address on lo, both directions; empty when done.
QString shapeLinks(int converters, int mbit) {
    QByteArray output;
    if (runCommand(QStringLiteral("tc"), {"qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb"}, 10000,
                   &output) != 0)
        return QString::fromLocal8Bit(output);
    for (int i = 0; i < converters; ++i) {
        const QString address = QStringLiteral("127.0.0.%1/32").arg(11 + i);
        const QString cls = QStringLiteral("1:%1").arg(11 + i);
        if (runCommand(QStringLiteral("tc"),
                       {"class", "add", "dev", "lo", "parent", "1:", "classid", cls, "htb", "rate",
                        QStringLiteral("%1mbit").arg(mbit)},
                       10000, &output) != 0)
            return QString::fromLocal8Bit(output);
        for (const char *direction : {"dst", "src"}) {
            if (runCommand(QStringLiteral("tc"),
                           {"filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32", "match",
                            "ip", QLatin1String(direction), address, "flowid", cls},
                           10000, &output) != 0)
                return QString::fromLocal8Bit(output);
        }
    }
    return QString();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A wire of its own per converter, from this namespace into servers': a tap
// device at each end, each on a vde_switch, and a wirefilter between the two
// switches that holds every frame delayMs in each direction. Every process is
// stopped by its process id when the object goes.
class DelayedLinks {
public:
    DelayedLinks(const HeldNetwork &servers, int count, int delayMs, const QString &folder)
        : m_servers(servers), m_folder(folder) {
        m_failure = build(count, delayMs);
    }
    ~DelayedLinks() {
        // The filters first, so that no switch loses a plug it is still serving.
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            QProcess &p = **it;
            if (p.processId() > 0)
                ::kill(pid_t(p.processId()), SIGTERM);
            if (!p.waitForFinished(2000))
                p.kill();
            p.waitForFinished(2000);
        }
    }
    DelayedLinks(const DelayedLinks &) = delete;
    DelayedLinks &operator=(const DelayedLinks &) = delete;

    QString failure() const { return m_failure; }
    static QString clientAddress(int i) { return QStringLiteral("10.40.%1.1").arg(i); }
    static QString serverAddress(int i) { return QStringLiteral("10.40.%1.2").arg(i); }

private:
    // Started with its standard input kept open: a vde_switch reads commands there and ends at its end.
    QProcess *start(const QString &program, const QStringList &arguments) {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess *p = m_processes.back().get();
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QDir(m_folder).filePath(QStringLiteral("%1.log").arg(m_processes.size())));
        p->start(program, arguments);
        return p->waitForStarted(5000) ? p : nullptr;
    }
    // What the latest process said on its standard error.
    QByteArray log() const {
        QFile f(QDir(m_folder).filePath(QStringLiteral("%1.log").arg(m_processes.size())));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Waits up to five seconds for a socket path or a network device (sysfs shows the namespace that mounted it).
    static bool appears(const QString &path) {
        for (int tries = 0; tries < 500; ++tries) {
            if (path.startsWith(QLatin1Char('/')) ? QFileInfo::exists(path) : deviceNames().contains(path))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    static QStringList deviceNames() {
        QFile f(QStringLiteral("/proc/net/dev"));
        QStringList names;
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &line : f.readAll().split('\n'))
                if (const qsizetype colon = line.indexOf(':'); colon > 0)
                    names << QString::fromLatin1(line.left(colon).trimmed());
        return names;
    }

    QString build(int count, int delayMs) {
        if (!m_servers.failure().isEmpty())
            return m_servers.failure();
        QByteArray here, there;
        for (int i = 0; i < count; ++i) {
            const QString client = QStringLiteral("cqc%1").arg(i), server = QStringLiteral("cqs%1").arg(i);
            const QString clientSwitch = QDir(m_folder).filePath(client),
                          serverSwitch = QDir(m_folder).filePath(server);
            if (!start(QStringLiteral("vde_switch"), {"-tap", client, "-s", clientSwitch}) ||
                !start(QStringLiteral("vde_switch"), {"-tap", server, "-s", serverSwitch}))
                return QStringLiteral("cannot start vde_switch (package vde2)");
            for (const QString &path : {clientSwitch + "/ctl", serverSwitch + "/ctl", client, server})
                if (!appears(path))
                    return QStringLiteral("vde_switch made no %1: %2").arg(path, QString::fromLocal8Bit(log()));
            if (!start(QStringLiteral("wirefilter"),
                       {"-v", clientSwitch + ":" + serverSwitch, "-d", QString::number(delayMs)}))
                return QStringLiteral("cannot start wirefilter (package vde2)");
            here += QStringLiteral("link set %1 netns %2\n").arg(server).arg(m_servers.holderPid()).toLatin1();
            here += QStringLiteral("addr add %1/30 dev %2\nlink set %2 up\n").arg(clientAddress(i), client).toLatin1();
            there += QStringLiteral("addr add %1/30 dev %2\nlink set %2 up\n").arg(serverAddress(i), server).toLatin1();
        }
        QByteArray output;
        if (runCommand(QStringLiteral("ip"), {"-batch", "-"}, 10000, &output, here) != 0)
            return QStringLiteral("ip: ") + QString::fromLocal8Bit(output);
        if (runCommand(QStringLiteral("nsenter"), m_servers.inside(QStringLiteral("ip"), {"-batch", "-"}), 10000,
                       &output, there) != 0)
            return QStringLiteral("ip in the servers' namespace: ") + QString::fromLocal8Bit(output);
        return QString();
    }

    const HeldNetwork &m_servers;
    QString m_folder;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_failure;
};

// Up to ten seconds for each address to answer an echo over its line.
bool answering(const QStringList &addresses) {
    for (const QString &address : addresses) {
        IcmpPinger pinger;
        bool answered = false;
        for (int tries = 0; tries < 25 && !answered; ++tries)
            answered = pinger.echo(address, 400) == EchoResult::Reply;
        if (!answered)
            return false;
    }
    return true;
}

// Up to three seconds for every server to listen.
bool listening(const std::vector<std::unique_ptr<AddressTftpServer>> &servers) {
    for (int tries = 0; tries < 300; ++tries) {
        if (std::all_of(servers.begin(), servers.end(), [](const auto &s) { return s->listening(); }))
            return true;
        QThread::msleep(10);
    }
    return false;
}

struct Line {
    const char *name;
    const char *title;
    double goal; // the speed-up --jobs 8 should reach there
};

// In the order they are measured.
constexpr Line kLines[] = {
    {"loopback", "on bare loopback:", 2.5},
    {"shaped", "each converter behind a 100 Mbit/s link of its own (tc htb):", 2.5},
    {"delayed", "each converter behind a wire of its own with 1 ms delay each way (vde_switch, wirefilter):", 6},
};

int benchInside(int rounds, int jobs, const QStringList &wanted) {
    if (!onlyLoopback()) {
        std::fprintf(stderr, "not inside a private network namespace\n");
        return 1;
    }
    QTemporaryDir dir;
    QStringList folders;
    for (int i = 0; i < kConverters; ++i) {
        folders << QStringLiteral("Line%1").arg(i);
        const QString folder = QDir(dir.path()).filePath(folders.last());
        QDir().mkpath(folder);
        ParGenSettings s = ParGenSettings::dialogDefaults();
        s.ID_DEV = QString::number(i + 1);
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), s);
    }
    QByteArray firmware(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(40311);
    for (char &b : firmware)
        b = char(random.generate());
    const QString firmwarePath = QDir(dir.path()).filePath(QStringLiteral("sim40311.sim"));
    {
        QFile f(firmwarePath);
        f.open(QIODevice::WriteOnly);
        f.write(firmware);
    }
    // The list of converters at these addresses, one per folder.
    const auto writeList = [&](const QStringList &addresses) {
        const QString list = QDir(dir.path()).filePath(QStringLiteral("line.txt"));
        QStringList lines;
        for (int i = 0; i < kConverters; ++i)
            lines << addresses[i] + QLatin1Char(',') + folders[i];
        QFile l(list);
        l.open(QIODevice::WriteOnly | QIODevice::Truncate);
        l.write(lines.join(QLatin1Char('\n')).toUtf8());
        return list;
    };
    const QString output = QDir(dir.path()).filePath(QStringLiteral("table.txt"));
    const double megabytes = 2.0 * kConverters * (firmware.size() + 2048) / (1024.0 * 1024.0);
    std::printf("%d converters, 1 MiB firmware + 2048-byte image each, written and read back (%.1f MiB moved), "
                "%d rounds\n",
                kConverters, megabytes, rounds);
    std::fflush(stdout);
    const auto measure = [&](const Line &kind, const QString &list) {
        const auto runJobs = [&](int count) {
            return runTool({QStringLiteral("update"), QStringLiteral("--devices"), list, QStringLiteral("--firmware"),
                            firmwarePath, QStringLiteral("--jobs"), QString::number(count)},
                           output);
        };
        std::vector<double> serial, parallel, ratios, serialEach, parallelEach, serialCpu, parallelCpu;
        long peakSerial = 0, peakParallel = 0;
        for (int round = 0; round < rounds; ++round) {
            const std::optional<ToolRun> one = runJobs(1);
            const std::optional<ToolRun> many = runJobs(jobs);
            if (!one || !many) {
                QFile table(output);
                table.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "a run failed:\n%s\n", table.readAll().constData());
                return false;
            }
            serial.push_back(one->seconds);
            parallel.push_back(many->seconds);
            ratios.push_back(one->seconds / many->seconds);
            serialEach.push_back(one->converterSeconds);
            parallelEach.push_back(many->converterSeconds);
            serialCpu.push_back(one->cpuSeconds);
            parallelCpu.push_back(many->cpuSeconds);
            peakSerial = std::max(peakSerial, one->peakKiB);
            peakParallel = std::max(peakParallel, many->peakKiB);
        }
        QStringList each;
        for (double r : ratios)
            each << QString::number(r, 'f', 2);
        std::printf("%s\n", kind.title);
        // A converter's own time staying put as jobs are added means they overlap
        // fully; 16 converters on 8 jobs are then two waves, at most 8x, on 16 one wave.
        const auto line = [](int count, const std::vector<double> &wall, double own, double cpu, long peak) {
            std::printf("  --jobs %d: %.2f s (median), %.2f s a converter, tool CPU %.2f s, peak memory %.1f MB\n",
                        count, median(wall), own, cpu, peak / 1024.0);
        };
        line(1, serial, median(serialEach), median(serialCpu), peakSerial);
        line(jobs, parallel, median(parallelEach), median(parallelCpu), peakParallel);
        const QString goal = jobs == 8 ? QStringLiteral("; goal >= %1x").arg(kind.goal, 0, 'f', 1) : QString();
        std::printf("  speed-up: %.2fx (median of the rounds' ratios %s%s); peak memory %s the 40 MB goal\n",
                    median(ratios), qPrintable(each.join(QStringLiteral(", "))), qPrintable(goal),
                    std::max(peakSerial, peakParallel) < 40 * 1024 ? "within" : "OVER");
        std::fflush(stdout);
        return true;
    };
    const auto wants = [&](const Line &line) { return wanted.isEmpty() || wanted.contains(QLatin1String(line.name)); };

    // On bare loopback a transfer waits for nothing but the processor, and the
    // client shares it with every server: the figure measures the machine. Each
    // address behind a 100 Mbit/s class makes a transfer wait on the wire too.
    if (wants(kLines[0]) || wants(kLines[1])) {
        std::vector<std::unique_ptr<AddressTftpServer>> servers;
        QStringList addresses;
        for (int i = 0; i < kConverters; ++i) {
            addresses << QStringLiteral("127.0.0.%1").arg(11 + i);
            servers.push_back(std::make_unique<AddressTftpServer>(addresses.last(), kPort));
        }
        if (!listening(servers)) {
            std::fprintf(stderr, "the servers on loopback do not listen\n");
            return 1;
        }
        const QString list = writeList(addresses);
        if (wants(kLines[0]) && !measure(kLines[0], list))
            return 1;
        if (wants(kLines[1])) {
            if (const QString why = shapeLinks(kConverters, 100); !why.isEmpty()) {
                std::fprintf(stderr, "the links could not be shaped: %s\n", qPrintable(why));
                return 1;
            }
            if (!measure(kLines[1], list))
                return 1;
        }
    }
    // A converter's TFTP is lock-step: every block waits a round trip, which is
    // where jobs overlap, each on its own line, as on a plant's network.
    if (wants(kLines[2])) {
        const HeldNetwork serverSide;
        const DelayedLinks links(serverSide, kConverters, 1, dir.path());
        if (!links.failure().isEmpty()) {
            std::fprintf(stderr, "the wires could not be laid: %s\n", qPrintable(links.failure()));
            return 1;
        }
        std::vector<std::unique_ptr<AddressTftpServer>> servers;
        QStringList addresses;
        for (int i = 0; i < kConverters; ++i) {
            addresses << DelayedLinks::serverAddress(i);
            servers.push_back(std::make_unique<AddressTftpServer>(addresses.last(), kPort, &serverSide));
        }
        if (!listening(servers) || !answering(addresses)) {
            std::fprintf(stderr, "the servers behind their wires do not answer\n");
            return 1;
        }
        if (!measure(kLines[2], writeList(addresses)))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList lines = app.arguments().mid(1);
    bool numbered = false;
    const int first = lines.isEmpty() ? 0 : lines.first().toInt(&numbered);
    const int rounds = numbered ? std::max(1, first) : 3;
    if (numbered)
        lines.removeFirst();
    int jobs = 8;
    if (const qsizetype at = lines.indexOf(QStringLiteral("--jobs")); at >= 0) {
        jobs = at + 1 < lines.size() ? lines[at + 1].toInt() : 0;
        lines.remove(at, qMin<qsizetype>(2, lines.size() - at));
    }
    const bool known = std::all_of(lines.begin(), lines.end(), [](const QString &a) {
        return std::any_of(std::begin(kLines), std::end(kLines),
                           [&](const Line &l) { return a == QLatin1String(l.name); });
    });
    if (!known || jobs < 2 || jobs > 64) {
        std::fprintf(stderr, "usage: bench_fleet [ROUNDS] [--jobs 2-64] [loopback|shaped|delayed]...\n");
        return 2;
    }
    if (qEnvironmentVariableIsSet(kInsideMarker))
        return benchInside(rounds, jobs, lines);
    if (const QString why = privateNetworkUnavailable(); !why.isEmpty()) {
        std::fprintf(stderr, "bench_fleet: %s\n", qPrintable(why));
        return 2;
    }
    QByteArray output;
    // A round on the delayed line takes about a minute.
    const int code = runSelfInPrivateNetwork(
        kInsideMarker, QStringList{QString::number(rounds), QStringLiteral("--jobs"), QString::number(jobs)} + lines,
        60000 + rounds * 180000, &output);
    std::fputs(output.constData(), stdout);
    return code;
}
