// The updater against the curl command, both at the updater's TFTP block size,
// on a local in.tftpd: a write and a read-back of a 1 MiB and an 8 MiB image,
// timed as a whole process (the updater with --no-window) and as the transfer
// alone (the updater's TFTP client inside this process; curl's own time_total).
// Every round runs the two one after the other, so a busy moment of the machine
// falls on both; the ratio is the median of the rounds' ratios. curl at its
// default 512-byte blocks follows as a second line only. Loopback only; run by
// hand: bench_updater [ROUNDS].
#include "LoopbackTftpServer.h"
#include "platform/TftpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr long Block_Size = TftpClient::Limits{}.blockSize;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds a finished process took, or nothing when it failed.
std::optional<double> runProcess(const QString &program, const QStringList &arguments, QByteArray *output = nullptr) {
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program, arguments);
    const bool ended = p.waitForFinished(60000);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!ended) {
        p.kill();
        p.waitForFinished(2000);
        return std::nullopt;
    }
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return seconds;
}

std::optional<double> timed(const std::function<bool()> &action) {
    QElapsedTimer timer;
    timer.start();
    if (!action())
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The times of one kind of measurement, and the updater/curl ratio of each round.
struct Pairs {
    std::vector<double> ours, theirs, ratios;
    bool failed = false;
    void add(std::optional<double> a, std::optional<double> b) {
        if (!a || !b) {
            failed = true;
            return;
        }
        ours.push_back(*a);
        theirs.push_back(*b);
        ratios.push_back(*a / *b);
    }
    void print(const char *what) const {
        if (failed || ours.empty()) {
            std::printf("%-26s FAILED\n", what);
            return;
        }
        std::printf("%-26s %8.3f s  %8.3f s  %6.2f\n", what, median(ours), median(theirs), median(ratios));
    }
};

class Bench {
public:
    Bench(quint16 port, const QString &updater, const QString &folder)
        : m_port(port), m_updater(updater), m_folder(folder), m_url("tftp://127.0.0.1:" + QString::number(port) + "/") {
    }

    // One round of every measurement for one image size.
    void round(const QByteArray &image, const QString &local, Pairs (&results)[4], std::vector<double> (&defaults)[2]) {
        const QString back = QDir(m_folder).filePath(QStringLiteral("back.bin"));
        const QStringList blocks{"--tftp-blksize", QString::number(Block_Size)};
        results[0].add(updaterProcess({"FW", "NO", "NO", "NO"}, local),
                       curl(blocks + QStringList{"-T", local}, "c.sim"));
        results[1].add(ourPut(image), curlTransfer(blocks + QStringList{"-T", local}, "c.sim"));
        results[2].add(updaterProcess({"NO", "FR", "NO", "NO"}, local),
                       curl(blocks + QStringList{"-o", back}, "c.sim"));
        results[3].add(ourGet(image), curlTransfer(blocks + QStringList{"-o", back}, "c.sim"));
        if (const auto t = curl({"-T", local}, "d.sim"))
            defaults[0].push_back(*t);
        if (const auto t = curl({"-o", back}, "d.sim"))
            defaults[1].push_back(*t);
    }

private:
    std::optional<double> updaterProcess(const QStringList &steps, const QString &local) {
        return runProcess(m_updater, QStringList{"--no-window", "127.0.0.1", QString::number(m_port)} + steps +
                                         QStringList{local, local});
    }
    std::optional<double> curl(const QStringList &arguments, const char *remote) {
        return runProcess(QStringLiteral("curl"), QStringList{"-s", "-S"} + arguments + QStringList{m_url + remote});
    }
    // curl's own time from its start of the transfer to its end.
    std::optional<double> curlTransfer(const QStringList &arguments, const char *remote) {
        QByteArray output;
        if (!runProcess(QStringLiteral("curl"),
                        QStringList{"-s", "-S", "-w", "%{time_total}"} + arguments + QStringList{m_url + remote},
                        &output))
            return std::nullopt;
        bool ok = false;
        const double seconds = output.trimmed().toDouble(&ok);
        return ok ? std::optional<double>(seconds) : std::nullopt;
    }
    std::optional<double> ourPut(const QByteArray &image) {
        return timed([&] { return m_tftp.put(QStringLiteral("o.sim"), image, {}).ok(); });
    }
    std::optional<double> ourGet(const QByteArray &image) {
        return timed([&] {
            qint64 at = 0;
            bool same = true;
            const TftpSink sink = [&](const char *data, qint64 size) {
                same = same && at + size <= image.size() && std::equal(data, data + size, image.constData() + at);
                at += size;
                return same;
            };
            return m_tftp.get(QStringLiteral("o.sim"), sink, {}).ok() && same && at == image.size();
        });
    }

    quint16 m_port;
    QString m_updater;
    QString m_folder;
    QString m_url;
    TftpClient m_tftp{0x7F000001, m_port};
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qBound(1, atoi(argv[1]), 100) : 11;
    const QString updater = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("TCP_40311_Update"));
    LoopbackTftpServer server;
    if (!server.running() || !server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed; scripts/deps --test installs it\n");
        return 1;
    }
    QTemporaryDir dir;
    Bench bench(server.port(), updater, dir.path());
    std::printf("TFTP block size %ld for both, 127.0.0.1:%u, median of %d paired rounds\n", Block_Size, server.port(),
                rounds);
    std::printf("%-26s %10s  %10s  %6s\n", "", "updater", "curl", "ratio");
    bool allOk = true;
    for (const int mib : {1, 8}) {
        const QByteArray image = randomBytes(qsizetype(mib) * 1024 * 1024, 40311);
        const QString local = writeLocalFile(dir.path(), "image.bin", image);
        // The updater's read-back compares with this file, so the server's copy must be it.
        server.putFile(QStringLiteral("sim40311.sim"), image);
        Pairs results[4];
        std::vector<double> defaults[2];
        bench.round(image, local, results, defaults); // warm-up, not counted
        for (Pairs &p : results)
            p = Pairs();
        defaults[0].clear();
        defaults[1].clear();
        for (int i = 0; i < rounds; ++i)
            bench.round(image, local, results, defaults);
        const QByteArray size = QByteArray::number(mib) + " MiB ";
        const char *names[4] = {"write, whole process", "write, transfer alone", "read-back, whole process",
                                "read-back, transfer alone"};
        for (int k = 0; k < 4; ++k) {
            results[k].print((size + names[k]).constData());
            allOk = allOk && !results[k].failed;
        }
        std::printf("  (curl at its default 512-byte blocks, whole process: write %.3f s, read-back %.3f s)\n",
                    median(defaults[0]), median(defaults[1]));
    }
    return allOk ? 0 : 1;
}
