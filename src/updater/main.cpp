// TCP_40311_Update: writes the firmware and configuration images to the
// converter over TFTP and reads them back, as the configurator asks on its
// command line. Exit code 0: every requested step succeeded; 1: a step failed;
// 2: the command line was not understood (nothing was sent).
//
// The program itself links only the core (Qt Core); the window is a module
// loaded when one is wanted, so a run with --no-window starts as fast as a
// plain command-line tool.

#include "platform/Console.h"
#include "platform/Module.h"
#include "platform/ProgramArguments.h"
#include "updater/ConsoleReport.h"
#include "updater/UpdaterArguments.h"
#include "updater/UpdaterRun.h"
#include "updater/WindowModule.h"

#include <cstdio>

namespace {

// UTF-8 on every system, as the configurator's command-line tool writes.
void printLine(const QString &line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int runWithoutWindow(const UpdaterCommandLine &line) {
    if (!line.request) {
        printLine(QStringLiteral("result: ") + line.error);
        return int(UpdateResult::Code::BadCommandLine);
    }
    ConsoleReport report(printLine);
    const UpdateResult result = runUpdate(*line.request, report);
    printLine(QStringLiteral("result: ") + result.text);
    return int(result.code);
}

int runWithWindow(int &argc, char **argv, const UpdaterCommandLine &line) {
    // Beside the program, and in the build tree while developing.
    QString error;
    auto *run =
        loadProgramModule<RunUpdaterWindow>(QStringLiteral("cq_updater_window"), Run_Updater_Window_Symbol, error);
    if (!run) {
        // No window can say it, so the terminal does; nothing was sent.
        std::fprintf(stderr, "TCP_40311_Update: the window module cannot be loaded: %s\n", error.toUtf8().constData());
        return int(UpdateResult::Code::StepFailed);
    }
    return run(argc, argv, line);
}

} // namespace

int main(int argc, char **argv) {
    hardenModuleSearch();
    const ExactStandardOutput output;
    const UpdaterCommandLine line = parseUpdaterArguments(programArguments(argc, argv));
    if (!line.window)
        return runWithoutWindow(line);
    // Qt's application object takes main's own arguments, and reads the wide ones itself on Windows.
    return runWithWindow(argc, argv, line);
}
