/*
 * Builds a module's full path beside the executable and passes it on cleaned, refusing relative
 * paths; a program module that fails to load there gets a second try elsewhere.
 */
#include "platform/Module.h"

#include "platform/ModuleSystem.h"

#include <QDir>
#include <QFileInfo>

QString executableFolder() {
    return QFileInfo(executablePath()).path();
}

ModuleFunction loadModuleFunction(const QString &absolutePath, const char *symbol, QString &error) {
    // A bare name would be searched for; and dlopen("") hands back the program itself.
    if (!QDir::isAbsolutePath(absolutePath)) {
        error = QStringLiteral("not an absolute path: \"%1\"").arg(absolutePath);
        return nullptr;
    }
    return openModuleFunction(QDir::cleanPath(absolutePath), symbol, error);
}

ModuleFunction loadProgramModuleFunction(const QString &name, const char *symbol, QString &error) {
    if (ModuleFunction function =
            loadModuleFunction(QDir(executableFolder()).filePath(moduleFileName(name)), symbol, error))
        return function;
    // The first try's reason is still in error, and remains when there is nowhere else to look.
    return openModuleFunctionElsewhere(name, symbol, error);
}
