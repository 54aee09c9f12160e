/*
 * Names the network module's file beside the executable and hands out its functions as untyped
 * pointers to cast.
 */
#include "platform/NetModule.h"

#include "platform/Module.h"

#include <QDir>

QString netModulePath() {
    return QDir(executableFolder()).filePath(moduleFileName(QStringLiteral("cq_net")));
}

void *netModuleSymbol(const QString &modulePath, const char *symbol, QString &error) {
    return reinterpret_cast<void *>(loadModuleFunction(modulePath, symbol, error));
}
