// Starts a program window and reports, at its first paint, the monotonic time
// and the peak resident memory, then quits. Built twice: the configurator and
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

class FirstPaint : public QObject {
public:
    int windows = 1;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%lld %ld %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                        usage.ru_maxrss, windows);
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
    QApplication app(argc, argv);
    FirstPaint probe;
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
    RealServices services;
    CqProgram program(state, services.services());
    probe.windows = static_cast<int>(program.windows().created.size());
    program.mainWindow().installEventFilter(&probe);
    program.mainWindow().show();
    return app.exec();
#endif
}
