#include "platform/Module.h"

#include "platform/windows/Win32.h"

#include <QDir>
#include <QFileInfo>
#include <string>
#include <windows.h>

QString moduleFileName(const QString &name) {
    // MinGW names a module target the way it names a shared library.
    return QStringLiteral("lib") + name + QStringLiteral(".dll");
}

QString executablePath() {
    // A path may be longer than MAX_PATH; the buffer grows until it holds it.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QDir::fromNativeSeparators(QString::fromWCharArray(buffer.data(), int(length)));
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

QString executableFolder() {
    return QFileInfo(executablePath()).path();
}

ModuleFunction loadModuleFunction(const QString &absolutePath, const char *symbol, QString &error) {
    // The search flags below take absolute paths only; a bare name would be searched for.
    if (!QDir::isAbsolutePath(absolutePath)) {
        error = QStringLiteral("not an absolute path: \"%1\"").arg(absolutePath);
        return nullptr;
    }
    const QString native = QDir::toNativeSeparators(QDir::cleanPath(absolutePath));
    // The module's own libraries from its folder and System32 only.
    HMODULE module = ::LoadLibraryExW(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr,
                                      LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!module) {
        error = systemMessage(::GetLastError());
        return nullptr;
    }
    auto *function = reinterpret_cast<ModuleFunction>(::GetProcAddress(module, symbol));
    if (!function)
        error = systemMessage(::GetLastError());
    return function;
}

ModuleFunction loadProgramModuleFunction(const QString &name, const char *symbol, QString &error) {
    // Windows has no run path: the module ships beside the program, and the
    // build puts it there too.
    return loadModuleFunction(QDir(executableFolder()).filePath(moduleFileName(name)), symbol, error);
}

void hardenModuleSearch() {
    // Libraries loaded later by name come from the program's folder, System32
    // and folders added on purpose; never the current folder or PATH.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    ::SetDllDirectoryW(L"");
}
