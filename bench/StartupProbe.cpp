// Starts a program window and reports, at its first paint, the monotonic time,
// the peak resident memory and the CPU time used, with the monotonic time at
// which main() was entered, then quits. Built twice: the configurator and
// a bare Qt window for comparison.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

#ifndef CQ_PROBE_BARE
#include "app/CqProgram.h"
#include "app/GuiServices.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/UComon.h"
#endif

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class FirstPaint : public QObject {
public:
    int windows = 1;
    long long mainNs = 0;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            const long long paintNs = monotonicNs();
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const long long cpuUs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL +
                                    usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
            std::printf("%lld %ld %d %lld %lld\n", paintNs, usage.ru_maxrss, windows, cpuUs, mainNs);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[]) {
    const long long entered = monotonicNs();
    QApplication app(argc, argv);
    FirstPaint probe;
    probe.mainNs = entered;
#ifdef CQ_PROBE_BARE
    // The classic first Qt program: one window with one line of text.
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(694, 352);
    QLabel label(QStringLiteral("Hello"), &window);
    window.installEventFilter(&probe);
    window.show();
    return app.exec();
#else
    UComon state(QCoreApplication::applicationDirPath());
    RealServices services(state);
    CqProgram program(state, services.services());
    probe.windows = static_cast<int>(program.windows().created.size());
    program.mainWindow().installEventFilter(&probe);
    program.mainWindow().show();
    return app.exec();
#endif
}
