// TCP_40311_Update: writes the firmware and configuration images to the
// converter over TFTP and reads them back, as the configurator asks on its
// command line. Exit code 0: every requested step succeeded; 1: a step failed;
// 2: the command line was not understood (nothing was sent).
//
// The program itself links only the core (Qt Core); the window is a module
// loaded when one is wanted, so a run with --no-window starts as fast as a
// plain command-line tool.

#include "updater/ConsoleReport.h"
#include "updater/UpdaterArguments.h"
#include "updater/UpdaterRun.h"
#include "updater/WindowModule.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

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
    // Found through the program's run path: beside the program ($ORIGIN), and
    // in the build tree while developing. dlopen is called from here so that it
    // is the program's run path that counts, not Qt's.
    // Beside the program by absolute path first: under a sanitizer dlopen is
    // intercepted and the program's run path no longer counts.
    const QByteArray beside =
        QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/libcq_updater_window.so");
    void *module = ::dlopen(beside.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        module = ::dlopen("libcq_updater_window.so", RTLD_NOW | RTLD_LOCAL);
    auto *run = module ? reinterpret_cast<RunUpdaterWindow *>(::dlsym(module, Run_Updater_Window_Symbol)) : nullptr;
    if (!run) {
        // No window can say it, so the terminal does; nothing was sent.
        std::fprintf(stderr, "TCP_40311_Update: the window module cannot be loaded: %s\n", ::dlerror());
        return int(UpdateResult::Code::StepFailed);
    }
    return run(argc, argv, line);
}

} // namespace

int main(int argc, char **argv) {
    const UpdaterCommandLine line = parseUpdaterArguments(arguments(argc, argv));
    if (!line.window)
        return runWithoutWindow(line);
    return runWithWindow(argc, argv, line);
}
