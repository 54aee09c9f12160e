#include "platform/ModuleSystem.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

namespace {

ModuleFunction resolve(void *module, const char *symbol, QString &error) {
    auto *function = module ? reinterpret_cast<ModuleFunction>(::dlsym(module, symbol)) : nullptr;
    if (!function) {
        const char *text = ::dlerror();
        error = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
    }
    return function;
}

} // namespace

QString moduleFileName(const QString &name) {
    return QStringLiteral("lib") + name + QStringLiteral(".so");
}

QString programFileName(const QString &name) {
    return name;
}

QString executablePath() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

ModuleFunction openModuleFunction(const QString &absolutePath, const char *symbol, QString &error) {
    return resolve(::dlopen(QFile::encodeName(absolutePath).constData(), RTLD_NOW | RTLD_LOCAL), symbol, error);
}

ModuleFunction openModuleFunctionElsewhere(const QString &name, const char *symbol, QString &error) {
    // Through the run path: the build tree's folder while developing, only the
    // program's own once installed. This is a static library, so the caller
    // is the program and it is the program's run path that counts, not Qt's.
    // (Under a sanitizer dlopen is intercepted and the run path no longer
    // counts, which is why the program's folder is tried first, by path.)
    return resolve(::dlopen(QFile::encodeName(moduleFileName(name)).constData(), RTLD_NOW | RTLD_LOCAL), symbol, error);
}

void hardenModuleSearch() {
    // dlopen never looks in the current folder unless the run path says so.
}
