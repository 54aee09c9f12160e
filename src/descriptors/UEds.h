#pragma once

#include "descriptors/EdsInputs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace Eds {

// "MM-DD-YYYY" and the 12-hour "HH:MMAM"/"HH:MMPM" of the file's header.
QString dateText(const QDate &date);
QString timeText(const QTime &time);

// The file's text, lines ended by CR LF.
QString text(const EdsInputs &inputs, const QDateTime &now);
// The file's bytes in the Windows-1252 code page.
QByteArray bytes(const EdsInputs &inputs, const QDateTime &now);

} // namespace Eds

class UComon;

// Reads the rule tables of the active configuration, runs the SDO server
// editor's own row checks over its file (with the data-area sizes of
// ParGen.xml) and builds the EDS file for the local time now. Throws CqError
// when a check refuses a row (with the check's message) or an input is refused.
// texts is the text table of the messages.
QByteArray edsFileBytes(const UComon &state, const QStringList &texts, const QDateTime &now);
// The same, replacing the file at outPath whole; nothing is written when it
// throws, also when the file cannot be written.
void writeEdsFile(const UComon &state, const QStringList &texts, const QString &outPath, const QDateTime &now);
