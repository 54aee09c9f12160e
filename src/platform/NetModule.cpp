#include "platform/NetModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

QString netModulePath() {
    const QString folder = QCoreApplication::applicationDirPath();
    // Without the program's folder there is no module: a bare file name would be searched for.
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral(CQ_NET_MODULE_FILE));
}

void *netModuleSymbol(const QString &modulePath, const char *symbol, QString &error) {
    QLibrary library(modulePath);
    void *function = library.load() ? reinterpret_cast<void *>(library.resolve(symbol)) : nullptr;
    if (!function)
        error = library.errorString();
    return function;
}
