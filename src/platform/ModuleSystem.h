#pragma once

#include "platform/Module.h"

// The system's half of Module.cpp, in posix/ and windows/Module.cpp.

// Loads the module at an absolute, clean path and resolves symbol.
ModuleFunction openModuleFunction(const QString &absolutePath, const char *symbol, QString &error);

// The program's module NAME from wherever else its build may have put it;
// null, with error left as it is, where there is nowhere else.
ModuleFunction openModuleFunctionElsewhere(const QString &name, const char *symbol, QString &error);
