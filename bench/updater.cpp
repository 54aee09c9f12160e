// Writes a 1 MiB image to a local in.tftpd and reads it back, through the
// updater's own TFTP client and through the curl command with the same block
// size, in the same run, and reports MB/s of each. Loopback only. Run by hand.
#include "../tests/updater/LoopbackTftpServer.h"
#include "platform/TftpClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Rounds = 15;
constexpr qsizetype Image_Bytes = 1024 * 1024;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// MB/s of one run of an action that moves one image, or 0 when it failed.
double once(const std::function<bool()> &action) {
    QElapsedTimer timer;
    timer.start();
    if (!action())
        return 0;
    return double(Image_Bytes) / 1e6 / (double(timer.nsecsElapsed()) / 1e9);
}

bool curlCommand(const QStringList &arguments) {
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{"-s", "-S", "--tftp-blksize", "1428"} + arguments);
    return curl.waitForFinished(30000) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

void report(const char *what, double ours, double theirs) {
    std::printf("%-6s updater %7.1f MB/s   curl %7.1f MB/s   curl/updater %.2f\n", what, ours, theirs,
                ours > 0 ? theirs / ours : 0.0);
}

} // namespace

int main() {
    LoopbackTftpServer server;
    if (!server.running() || !server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        std::fprintf(stderr, "curl is not installed; scripts/deps --test installs it\n");
        return 1;
    }
    QByteArray image(Image_Bytes, Qt::Uninitialized);
    QRandomGenerator generator(40311);
    for (char &b : image)
        b = char(generator.generate());
    QTemporaryDir dir;
    const QString local = writeLocalFile(dir.path(), "image.bin", image);
    const QString back = dir.filePath(QStringLiteral("back.bin"));
    const QByteArray url = "tftp://127.0.0.1:" + QByteArray::number(server.port()) + "/";

    TftpClient tftp(0x7F000001, server.port());
    const auto ourWrite = [&] { return tftp.put(QStringLiteral("ours.bin"), image, {}).ok(); };
    const auto ourRead = [&] {
        QByteArray received;
        const TftpSink sink = [&](const char *data, qint64 size) {
            received.append(data, qsizetype(size));
            return true;
        };
        return tftp.get(QStringLiteral("ours.bin"), sink, {}).ok() && received == image;
    };
    const auto curlWrite = [&] { return curlCommand({"-T", local, url + "theirs.bin"}); };
    const auto curlRead = [&] {
        QFile::remove(back);
        QFile f(back);
        return curlCommand({"-o", back, url + "theirs.bin"}) && f.open(QIODevice::ReadOnly) && f.readAll() == image;
    };
    // Interleaved rounds, so that a busy moment of the machine falls on both sides.
    std::vector<double> rates[4];
    for (int i = 0; i < Rounds; ++i) {
        rates[0].push_back(once(ourWrite));
        rates[1].push_back(once(curlWrite));
        rates[2].push_back(once(ourRead));
        rates[3].push_back(once(curlRead));
    }
    std::printf("1 MiB image, block size 1428, median of %d rounds, 127.0.0.1:%u\n", Rounds, server.port());
    double medians[4];
    for (int k = 0; k < 4; ++k)
        medians[k] = median(rates[k]);
    report("write", medians[0], medians[1]);
    report("read", medians[2], medians[3]);
    return std::all_of(std::begin(medians), std::end(medians), [](double m) { return m > 0; }) ? 0 : 1;
}
