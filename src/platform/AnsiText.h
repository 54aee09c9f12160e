#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Unicode to the Windows-1252 code page that files for Windows tools are
// written in; a character the page lacks becomes '?'.
QByteArray encodeWindows1252(const QString &text);

// The text of a file for Windows tools: every line, the last included, ended by CR LF.
QString crlfText(const QStringList &lines);
// The same text in Windows-1252, as the descriptor files are written.
QByteArray windows1252Lines(const QStringList &lines);
