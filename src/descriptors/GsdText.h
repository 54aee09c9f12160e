#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a device description file as Windows-1252 bytes, each ended by
// CR LF. A character the code page lacks becomes '?', so one character is
// always one byte and padded columns stay aligned.
QByteArray gsdTextBytes(const QStringList &lines);
