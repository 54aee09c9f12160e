#pragma once

#include <QString>
#include <string>

// What the Windows files of this folder share.

// The system's own text for an error code from GetLastError().
QString systemMessage(unsigned long code);

// A path as the wide functions take it: absolute, with '\' separators, and
// given the "\\?\" form when it is too long for the classic limit.
std::wstring widePath(const QString &path);
