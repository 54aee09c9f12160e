#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class UComon;

// What the Advanced Functions window takes from the configuration's files.
namespace AdvanceSetup {

// The address shown until a configuration gives one.
inline const QString DefaultAddress = QStringLiteral("192.168.0.5");

// The converter's address from "PROFINET_IP1".."PROFINET_IP4" of the parameter
// file, each part that of DefaultAddress when missing. Throws CqError when the
// file exists but is not well-formed.
QString converterAddress(const QString &parGenPath);

// One description per poll from the Modbus access editor file: its read
// entries, then its write entries, at most 1024. Empty when the file is
// missing; throws CqError when it is not well-formed.
QStringList pollDescriptions(const QString &setAccessPath, const UComon &texts);
// The same from the file's bytes; nameForMessages names it in the error text.
QStringList pollDescriptions(const QByteArray &bytes, const QString &nameForMessages, const UComon &texts);

} // namespace AdvanceSetup
