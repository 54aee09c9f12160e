// cq40311-cli update --devices against a line of 16 converters: one in.tftpd per
// loopback address 127.0.0.11-26 inside a private network namespace, each
// converter getting a 1 MiB firmware and its configuration image with read-back.
// Every round runs --jobs 1 and then --jobs 8 as whole processes; the speed-up is
// the median of the rounds' ratios, the memory the tool's peak resident size.
// Measured on bare loopback, then with each converter behind a 100 Mbit/s link
// (tc htb). Needs root (unshare --net, in.tftpd, tc); run by hand: bench_fleet [ROUNDS].
#include "PrivateNetwork.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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
};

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
    return ToolRun{seconds, usage.ru_maxrss};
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

int benchInside(int rounds) {
    if (!onlyLoopback()) {
        std::fprintf(stderr, "not inside a private network namespace\n");
        return 1;
    }
    QTemporaryDir dir;
    std::vector<std::unique_ptr<AddressTftpServer>> servers;
    QStringList lines;
    for (int i = 0; i < kConverters; ++i) {
        const QString address = QStringLiteral("127.0.0.%1").arg(11 + i);
        servers.push_back(std::make_unique<AddressTftpServer>(address, kPort));
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("Line%1").arg(i));
        QDir().mkpath(folder);
        ParGenSettings s = ParGenSettings::dialogDefaults();
        s.ID_DEV = QString::number(i + 1);
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), s);
        lines << QStringLiteral("%1,Line%2").arg(address).arg(i);
    }
    for (int tries = 0; tries < 300; ++tries) {
        if (std::all_of(servers.begin(), servers.end(), [](const auto &s) { return s->listening(); }))
            break;
        QThread::msleep(10);
    }
    QByteArray firmware(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(40311);
    for (char &b : firmware)
        b = char(random.generate());
    const QString firmwarePath = QDir(dir.path()).filePath(QStringLiteral("sim40311.sim"));
    const QString list = QDir(dir.path()).filePath(QStringLiteral("line.txt"));
    {
        QFile f(firmwarePath);
        f.open(QIODevice::WriteOnly);
        f.write(firmware);
        QFile l(list);
        l.open(QIODevice::WriteOnly);
        l.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    const QString output = QDir(dir.path()).filePath(QStringLiteral("table.txt"));
    const auto runJobs = [&](int jobs) {
        return runTool({QStringLiteral("update"), QStringLiteral("--devices"), list, QStringLiteral("--firmware"),
                        firmwarePath, QStringLiteral("--jobs"), QString::number(jobs)},
                       output);
    };
    const double megabytes = 2.0 * kConverters * (firmware.size() + 2048) / (1024.0 * 1024.0);
    std::printf("%d converters, 1 MiB firmware + 2048-byte image each, written and read back (%.1f MiB moved), "
                "%d rounds\n",
                kConverters, megabytes, rounds);
    const auto measure = [&](const char *line) {
        std::vector<double> serial, parallel, ratios;
        long peakSerial = 0, peakParallel = 0;
        for (int round = 0; round < rounds; ++round) {
            const std::optional<ToolRun> one = runJobs(1);
            const std::optional<ToolRun> eight = runJobs(8);
            if (!one || !eight) {
                QFile table(output);
                table.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "a run failed:\n%s\n", table.readAll().constData());
                return false;
            }
            serial.push_back(one->seconds);
            parallel.push_back(eight->seconds);
            ratios.push_back(one->seconds / eight->seconds);
            peakSerial = std::max(peakSerial, one->peakKiB);
            peakParallel = std::max(peakParallel, eight->peakKiB);
        }
        std::printf("%s\n", line);
        std::printf("  --jobs 1: %.2f s (median), peak memory %.1f MB\n", median(serial), peakSerial / 1024.0);
        std::printf("  --jobs 8: %.2f s (median), peak memory %.1f MB\n", median(parallel), peakParallel / 1024.0);
        std::printf("  speed-up: %.2fx (median of the rounds' ratios; goal >= 2.5x); peak memory %s the 40 MB goal\n",
                    median(ratios), std::max(peakSerial, peakParallel) < 40 * 1024 ? "within" : "OVER");
        return true;
    };
    // On bare loopback a transfer waits for nothing but the processor, so with two
    // cores no number of jobs can go much beyond twice as fast. A converter sits
    // behind a line of its own: the second figure gives each address a 100 Mbit/s
    // link, where a transfer waits on the wire and jobs overlap their waits.
    if (!measure("on bare loopback:"))
        return 1;
    if (const QString why = shapeLinks(kConverters, 100); !why.isEmpty()) {
        std::fprintf(stderr, "the links could not be shaped: %s\n", qPrintable(why));
        return 1;
    }
    if (!measure("each converter behind a 100 Mbit/s link of its own (tc htb):"))
        return 1;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (qEnvironmentVariableIsSet(kInsideMarker))
        return benchInside(rounds);
    if (const QString why = privateNetworkUnavailable(); !why.isEmpty()) {
        std::fprintf(stderr, "bench_fleet: %s\n", qPrintable(why));
        return 2;
    }
    QByteArray output;
    const int code = runSelfInPrivateNetwork(kInsideMarker, {QString::number(rounds)}, 600000, &output);
    std::fputs(output.constData(), stdout);
    return code;
}
