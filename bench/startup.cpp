// Start-up benchmark: time from process start to the main window's first
// paint, and peak memory, for the configurator and a bare Qt window.
// Usage: bench_startup [runs]   (uses the offscreen platform unless DISPLAY is set)
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

struct Sample {
    double ms;
    long rssKb;
    int windows;
};

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool runOnce(const QString &program, const QString &folder, Sample &sample) {
    QProcess p;
    p.setWorkingDirectory(folder);
    const long long start = monotonicNs();
    p.start(program, {});
    if (!p.waitForFinished(20000))
        return false;
    const QList<QByteArray> fields = p.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return false;
    sample = {(fields[0].toLongLong() - start) / 1e6, fields[1].toLong(), fields[2].toInt()};
    return true;
}

Sample median(std::vector<Sample> s) {
    std::sort(s.begin(), s.end(), [](auto &a, auto &b) { return a.ms < b.ms; });
    Sample m = s[s.size() / 2];
    std::sort(s.begin(), s.end(), [](auto &a, auto &b) { return a.rssKb < b.rssKb; });
    m.rssKb = s[s.size() / 2].rssKb;
    return m;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QDir bin(QCoreApplication::applicationDirPath());
    QTemporaryDir folder;
    // Each probe runs from a copy in a fresh program folder, as a first start.
    const QString cq = QDir(folder.path()).filePath("cq_probe");
    QFile::copy(bin.filePath("startup_probe_cq"), cq);
    const QString bare = bin.filePath("startup_probe_bare");
    std::vector<Sample> a, b;
    for (int i = 0; i < runs; ++i) {
        Sample s{};
        if (runOnce(cq, folder.path(), s))
            a.push_back(s);
        if (runOnce(bare, folder.path(), s))
            b.push_back(s);
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "probes failed\n");
        return 1;
    }
    const Sample ma = median(a), mb = median(b);
    std::printf("runs: %d (platform %s)\n", runs, qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("CQ40311   first paint %7.1f ms   peak RSS %7ld KiB   windows created %d\n", ma.ms, ma.rssKb,
                ma.windows);
    std::printf("bare Qt   first paint %7.1f ms   peak RSS %7ld KiB\n", mb.ms, mb.rssKb);
    std::printf("ratio     time %.2fx   memory %.2fx\n", ma.ms / mb.ms, double(ma.rssKb) / double(mb.rssKb));
    return 0;
}
