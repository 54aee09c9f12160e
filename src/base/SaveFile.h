#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writes the whole of bytes to path through a temporary file that replaces the
// old one only when everything was written and synced to the disk, so a failed
// save leaves the earlier file whole; on POSIX the folder entry is synced after
// the rename too, so a save that returned survives a power cut (Windows: see
// SaveFile.cpp). Throws CqError naming the file and the reason.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The name under which a save on Linux links the finished file just before the
// rename over path; left behind only by a save killed between the two, and
// removed by the next save of the same file.
QString stagingPath(const QString &path);

// Writes bytes to an already opened device; throws CqError when the device
// refuses any part of them.
void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage);
