#pragma once

#include <QString>
#include <string>

// The system's own text for a Windows error code (GetLastError), in the user's
// language, without the closing full stop and line break, so that it reads as
// the end of a sentence: "Access is denied". A "%1" in it (some texts name the
// file) is replaced by insert when one is given.
QString windowsErrorText(unsigned long code, const QString &insert = QString());

// The path as the wide-character Windows calls take it: absolute, with
// backslashes, and with the \\?\ prefix once it is too long for the plain form.
std::wstring windowsPath(const QString &path);
