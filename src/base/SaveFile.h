#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writes the whole of bytes to path through a temporary file that replaces the
// old one only when everything was written, so a failed save leaves the earlier
// file whole. Throws CqError naming the file and the reason.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Writes bytes to an already opened device; throws CqError when the device
// refuses any part of them.
void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage);
