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
#include <cstdio>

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

int runWithWindow(int argc, char **argv, const UpdaterCommandLine &line) {
    QApplication app(argc, argv);
    UpdaterWindow window;
    window.show();
    if (line.request) {
        const UpdaterRequest request = *line.request;
        window.start([request](IUpdateReport &report) { return runRequest(request, report); });
    } else {
        for (int i = 0; i < Update_Step_Count; ++i)
            window.showStep(UpdateStep(i), StepState::Skipped);
        window.showResult({UpdateResult::Code::BadCommandLine, line.error});
    }
    app.exec();
    return int(window.result().code);
}

} // namespace

int main(int argc, char **argv) {
    const UpdaterCommandLine line = parseUpdaterArguments(arguments(argc, argv));
    if (!line.window)
        return runWithoutWindow(line);
    return runWithWindow(argc, argv, line);
}
