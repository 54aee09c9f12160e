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
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

struct Sample {
    double ms;     // process start to first paint
    long rssKb;    // peak resident memory at first paint
    int windows;   // windows the program created
    double cpuMs;  // CPU time used up to first paint
    double mainMs; // process start to main(): loading and linking the libraries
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
    sample = {(fields[0].toLongLong() - start) / 1e6, fields[1].toLong(), fields[2].toInt(),
              fields[3].toLongLong() / 1e3, (fields[4].toLongLong() - start) / 1e6};
    return true;
}

template <typename T> T medianOf(const std::vector<Sample> &s, T Sample::*field) {
    std::vector<T> values;
    for (const Sample &x : s)
        values.push_back(x.*field);
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The median of the ratios of the pairs of runs made one after the other: the
// speed of this kind of machine drifts over seconds, and a pair shares its moment.
double pairedRatio(const std::vector<Sample> &a, const std::vector<Sample> &b, double Sample::*field) {
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        ratios.push_back(a[i].*field / b[i].*field);
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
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
    // Both probes run on the one processor this program runs on now, so that a
    // pair is not split between a busy and an idle one.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);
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
        Sample x{}, y{};
        // A pair counts only whole.
        if (runOnce(cq, folder.path(), x) && runOnce(bare, folder.path(), y) && i >= 0) {
            a.push_back(x);
            b.push_back(y);
        }
    }
    if (a.empty() || b.empty()) {
        std::fprintf(stderr, "probes failed\n");
        return 1;
    }
    const Sample ma = median(a), mb = median(b);
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "xcb on DISPLAY=" + qgetenv("DISPLAY")
                                                                               : qgetenv("QT_QPA_PLATFORM");
    std::printf("runs: %d (platform %s)\n", runs, platform.constData());
    std::printf("CQ40311   first paint %6.1f ms   peak RSS %6ld KiB   CPU %6.1f ms   to main() %5.1f ms   "
                "windows created %d\n",
                ma.ms, ma.rssKb, ma.cpuMs, ma.mainMs, ma.windows);
    std::printf("bare Qt   first paint %6.1f ms   peak RSS %6ld KiB   CPU %6.1f ms   to main() %5.1f ms\n", mb.ms,
                mb.rssKb, mb.cpuMs, mb.mainMs);
    std::printf("ratio     first paint %.2fx   memory %.2fx   CPU %.2fx\n", ma.ms / mb.ms,
                double(ma.rssKb) / double(mb.rssKb), ma.cpuMs / mb.cpuMs);
    std::printf("paired    first paint %.2fx   CPU %.2fx   (median of the ratios of runs made one after the other)\n",
                pairedRatio(a, b, &Sample::ms), pairedRatio(a, b, &Sample::cpuMs));
    return 0;
}
