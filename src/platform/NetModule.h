#pragma once

#include <QString>

// The network module: Qt's network library is linked only there, so the
// program starts without it and loads it with the first socket or request.

// The module shipped beside the program: never one found on a search path.
QString netModulePath();

// Loads the module at modulePath and returns its function symbol; null with
// the reason in error when either cannot be had. A loaded module stays loaded
// until the process ends; loading it again only counts up.
void *netModuleSymbol(const QString &modulePath, const char *symbol, QString &error);

template <typename Function>
Function *netModuleFunction(const QString &modulePath, const char *symbol, QString &error) {
    return reinterpret_cast<Function *>(netModuleSymbol(modulePath, symbol, error));
}
