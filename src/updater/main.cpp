// TCP_40311_Update: writes the firmware and configuration images to the
// converter over TFTP and reads them back, as the configurator asks on its
// command line. Exit code 0: every requested step succeeded; 1: a step failed;
// 2: the command line was not understood (nothing was sent).

#include "platform/TftpClient.h"
#include "updater/ConsoleReport.h"
#include "updater/UpdaterArguments.h"
#include "updater/UpdaterRun.h"
#include "updater/UpdaterWindow.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <cstdio>
#include <thread>

namespace {

QStringList arguments(int argc, char **argv) {
    QStringList list;
    for (int i = 1; i < argc; ++i)
        list.append(QFile::decodeName(argv[i]));
    return list;
}

void printLine(const QString &line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

UpdateResult runRequest(const UpdaterRequest &request, IUpdateReport &report) {
    TftpClient tftp(request.address, request.port);
    return UpdaterRun(tftp, report).run(request);
}

int runWithoutWindow(const UpdaterCommandLine &line) {
    if (!line.request) {
        printLine(QStringLiteral("result: ") + line.error);
        return int(UpdateResult::Code::BadCommandLine);
    }
    ConsoleReport report(printLine);
    const UpdateResult result = runRequest(*line.request, report);
    printLine(QStringLiteral("result: ") + result.text);
    return int(result.code);
}

// Hands the run's reports to the window on its own thread; progress goes out
// only when it has moved a little, so a fast transfer does not flood the queue.
class WindowReport : public IUpdateReport {
public:
    explicit WindowReport(UpdaterWindow *window) : m_window(window) {}
    void stepState(UpdateStep step, StepState state) override {
        m_lastShown = -1;
        post([step, state](UpdaterWindow *w) { w->showStep(step, state); });
    }
    void progress(UpdateStep, qint64 done, qint64 total) override {
        if (m_lastShown >= 0 && done - m_lastShown < Step_Bytes && done != total)
            return;
        m_lastShown = done;
        post([done, total](UpdaterWindow *w) { w->showProgress(done, total); });
    }
    template <typename F> void post(F f) {
        QPointer<UpdaterWindow> window = m_window;
        QMetaObject::invokeMethod(
            m_window,
            [window, f] {
                if (window)
                    f(window.data());
            },
            Qt::QueuedConnection);
    }

private:
    static constexpr qint64 Step_Bytes = 16 * 1024;
    UpdaterWindow *m_window;
    qint64 m_lastShown = -1;
};

int runWithWindow(int argc, char **argv, const UpdaterCommandLine &line) {
    QApplication app(argc, argv);
    UpdaterWindow window;
    window.show();
    if (!line.request) {
        for (int i = 0; i < Update_Step_Count; ++i)
            window.showStep(UpdateStep(i), StepState::Skipped);
        window.showResult({UpdateResult::Code::BadCommandLine, line.error});
        app.exec();
        return int(UpdateResult::Code::BadCommandLine);
    }
    WindowReport report(&window);
    UpdateResult result;
    std::thread worker([&] {
        result = runRequest(*line.request, report);
        report.post([result](UpdaterWindow *w) { w->showResult(result); });
    });
    app.exec();
    // The window closes only after the result arrived, so this join is immediate.
    worker.join();
    return int(result.code);
}

} // namespace

int main(int argc, char **argv) {
    const UpdaterCommandLine line = parseUpdaterArguments(arguments(argc, argv));
    if (!line.window)
        return runWithoutWindow(line);
    return runWithWindow(argc, argv, line);
}
