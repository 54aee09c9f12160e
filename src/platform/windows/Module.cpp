#include "platform/ModuleSystem.h"

#include "platform/windows/WindowsText.h"

#include <QDir>
#include <string>
#include <windows.h>

QString moduleFileName(const QString &name) {
    // MinGW names a module target the way it names a shared library.
    return QStringLiteral("lib") + name + QStringLiteral(".dll");
}

QString programFileName(const QString &name) {
    return name + QStringLiteral(".exe");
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

ModuleFunction openModuleFunction(const QString &absolutePath, const char *symbol, QString &error) {
    // The module's own libraries from its folder and System32 only; these
    // flags take an absolute path.
    const QString native = QDir::toNativeSeparators(absolutePath);
    HMODULE module = ::LoadLibraryExW(reinterpret_cast<const wchar_t *>(native.utf16()), nullptr,
                                      LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    auto *function = module ? reinterpret_cast<ModuleFunction>(::GetProcAddress(module, symbol)) : nullptr;
    if (!function)
        error = windowsErrorText(::GetLastError());
    return function;
}

ModuleFunction openModuleFunctionElsewhere(const QString &, const char *, QString &) {
    // Windows has no run path: the build puts the modules beside the programs,
    // and so does the installer.
    return nullptr;
}

void hardenModuleSearch() {
    // Libraries loaded later by name come from the program's folder, System32
    // and folders added on purpose; never the current folder or PATH.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    ::SetDllDirectoryW(L"");
}
