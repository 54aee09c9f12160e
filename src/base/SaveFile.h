#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Writes the whole of bytes to path through a temporary file that replaces the
// old one only when everything was written and synced to the disk, so a failed
// save leaves the earlier file whole and no temporary file behind; the entry in
// the folder is made durable too, so a save that returned survives a power cut.
// Two saves of one file at once both succeed, one after the other. Throws
// CqError naming the file and the reason. The system part: platform/<system>/SaveFile.cpp.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// The fixed name beside path under which a save keeps the new file just before
// it replaces path; left behind only by a save killed at that moment, and
// removed by the next save of the same file.
QString stagingPath(const QString &path);

// Writes bytes to an already opened device; throws CqError when the device
// refuses any part of them.
void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage);
