#include "platform/Module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

QString lastError() {
    const char *text = ::dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

ModuleFunction resolve(void *module, const char *symbol, QString &error) {
    if (!module) {
        error = lastError();
        return nullptr;
    }
    auto *function = reinterpret_cast<ModuleFunction>(::dlsym(module, symbol));
    if (!function)
        error = lastError();
    return function;
}

} // namespace

QString moduleFileName(const QString &name) {
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}

QString executablePath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString executableFolder() {
    return QFileInfo(executablePath()).path();
}

ModuleFunction loadModuleFunction(const QString &absolutePath, const char *symbol, QString &error) {
    // dlopen("") would hand back the program itself, and a bare name would be searched for.
    if (!QDir::isAbsolutePath(absolutePath)) {
        error = QStringLiteral("not an absolute path: \"%1\"").arg(absolutePath);
        return nullptr;
    }
    return resolve(::dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL), symbol, error);
}

ModuleFunction loadProgramModuleFunction(const QString &name, const char *symbol, QString &error) {
    // By absolute path first: under a sanitizer dlopen is intercepted and the
    // program's run path no longer counts.
    if (ModuleFunction function =
            loadModuleFunction(QDir(executableFolder()).filePath(moduleFileName(name)), symbol, error))
        return function;
    // Called from the program's own code (this is a static library), so it is
    // the program's run path that counts, not Qt's.
    return resolve(::dlopen(QFile::encodeName(moduleFileName(name)).constData(), RTLD_NOW | RTLD_LOCAL), symbol, error);
}

void hardenModuleSearch() {
    // dlopen never looks in the current folder unless the run path says so.
}
