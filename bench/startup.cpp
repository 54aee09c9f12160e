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
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    double ms;      // process start to first paint
    long rssKb;     // peak resident memory at first paint
    int windows;    // windows the program created
    double cpuMs;   // CPU time used up to first paint
    double mainMs;  // process start to main(): loading and linking the libraries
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
    if (fields.size() != 5)
        return false;
    sample = {(fields[0].toLongLong() - start) / 1e6, fields[1].toLong(), fields[2].toInt(), fields[3].toLongLong() / 1e3,
              (fields[4].toLongLong() - start) / 1e6};
    return true;
}

template <typename T> T medianOf(const std::vector<Sample> &s, T Sample::*field) {
    std::vector<T> values;
    for (const Sample &x : s)
        values.push_back(x.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each figure is its own median.
Sample median(const std::vector<Sample> &s) {
    return {medianOf(s, &Sample::ms), medianOf(s, &Sample::rssKb), s.front().windows, medianOf(s, &Sample::cpuMs),
            medianOf(s, &Sample::mainMs)};
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QDir bin(QCoreApplication::applicationDirPath());
    QTemporaryDir folder;
    // Both probes run from copies in a fresh program folder, as a first start,
    // written out to disk first so that no write-back runs during the timing.
    const QString cq = QDir(folder.path()).filePath("cq_probe");
    const QString bare = QDir(folder.path()).filePath("bare_probe");
    QFile::copy(bin.filePath("startup_probe_cq"), cq);
    QFile::copy(bin.filePath("startup_probe_bare"), bare);
    sync();
    std::vector<Sample> a, b;
    // One unmeasured start each brings the libraries into the page cache.
    for (int i = -1; i < runs; ++i) {
        Sample s{};
        if (runOnce(cq, folder.path(), s) && i >= 0)
            a.push_back(s);
        if (runOnce(bare, folder.path(), s) && i >= 0)
            b.push_back(s);
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "probes failed\n");
        return 1;
    }
    const Sample ma = median(a), mb = median(b);
    std::printf("runs: %d (platform %s)\n", runs, qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("CQ40311   first paint %6.1f ms   peak RSS %6ld KiB   CPU %6.1f ms   to main() %5.1f ms   "
                "windows created %d\n",
                ma.ms, ma.rssKb, ma.cpuMs, ma.mainMs, ma.windows);
    std::printf("bare Qt   first paint %6.1f ms   peak RSS %6ld KiB   CPU %6.1f ms   to main() %5.1f ms\n", mb.ms,
                mb.rssKb, mb.cpuMs, mb.mainMs);
    std::printf("ratio     first paint %.2fx   memory %.2fx   CPU %.2fx\n", ma.ms / mb.ms,
                double(ma.rssKb) / double(mb.rssKb), ma.cpuMs / mb.cpuMs);
    return 0;
}
