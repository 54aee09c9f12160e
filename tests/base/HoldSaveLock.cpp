// Holds the save lock of a folder the way another program saving there would,
// and keeps it: a program stuck in the middle of a save, on a slow network
// drive or stopped in a debugger. Usage: hold_save_lock <file> <milliseconds>.
// Writes "held" on standard output once it has the lock of the file's folder,
// lets it go after the time (or when killed) and exits.
#include "base/CqError.h"
#include "platform/SaveFileSystem.h"

#include <QCoreApplication>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv) {
    const QCoreApplication app(argc, argv); // the arguments in full Unicode on Windows too
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    try {
        const SaveFolderLock lock(arguments[1], std::chrono::steady_clock::now() + std::chrono::seconds(10));
        std::fputs("held\n", stdout);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(arguments[2].toLongLong()));
    } catch (const CqError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
