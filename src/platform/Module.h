#pragma once

#include <QString>

// The program's own modules (the UDP socket, the updater's window), loaded
// from a file named in full and never found by a search: not in the current
// folder, not along PATH. And the program's own place, where they lie.

// A function a module exports, as the system hands it out; cast it to its type.
using ModuleFunction = void (*)();

// The file a module target NAME is built as on this system: libNAME.so, libNAME.dll.
QString moduleFileName(const QString &name);

// The file a program target NAME is built as on this system: NAME, NAME.exe.
QString programFileName(const QString &name);

// The running program's file, absolute and with '/' separators, and its folder.
QString executablePath();
QString executableFolder();

// Loads the module at absolutePath and returns the function it exports under
// symbol; null, with the reason in error, when either cannot be had. The
// module's own libraries are looked for in its folder and the system's.
// A loaded module stays loaded until the process ends.
ModuleFunction loadModuleFunction(const QString &absolutePath, const char *symbol, QString &error);

// The same for the program's module NAME: beside the program first; then where
// the program's build says its modules lie (the run path on POSIX, which names
// the build tree while developing and the program's folder once installed).
ModuleFunction loadProgramModuleFunction(const QString &name, const char *symbol, QString &error);

template <typename Function> Function *loadProgramModule(const QString &name, const char *symbol, QString &error) {
    return reinterpret_cast<Function *>(loadProgramModuleFunction(name, symbol, error));
}

// Called first by every program: the system's library search leaves out the
// current folder and PATH for the rest of the process, so a library planted
// beside a document the user opens is never loaded.
void hardenModuleSearch();
