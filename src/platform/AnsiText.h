#pragma once

#include <QByteArray>
#include <QString>

// Unicode to the Windows-1252 code page that files for Windows tools are
// written in; a character the page lacks becomes '?'.
QByteArray encodeWindows1252(const QString &text);
