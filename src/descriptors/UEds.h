#pragma once

#include "editors/EditorReader.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One sub-index of a manufacturer object.
struct SDO_Sub_Type {
    quint8 Sub = 0;
    quint8 Quantity = 0; // bytes
    bool Readonly = false;
    QString Mnemonic;
};

// A manufacturer object and its sub-indexes.
struct SDO_Index {
    quint16 Index = 0;
    QList<SDO_Sub_Type> Sub_Indexs;
};

struct EdsPdo {
    quint32 cobId = 0;
    int dimension = 8; // mapped bytes, 0..8
};

// What the EDS file describes, read from the PDO and SDO server rule tables.
struct EdsInputs {
    QList<EdsPdo> receive;
    QList<EdsPdo> transmit;
    QList<SDO_Index> sdo; // in order of first appearance, sub-indexes ascending
};

namespace Eds {

// The name tables hold this many PDOs of each direction.
constexpr int MaxPdos = 30;

// The inputs from the two files read leniently; nothing = no such file (empty
// lists). Throws CqError naming the file, and the row where there is one, when
// a section or an SDO attribute is missing, a dimension lies outside 0..8, a
// direction holds more than MaxPdos PDOs, or two SDO rows name the same index
// and sub-index with different byte counts (equal ones give one entry, read
// and write when either row is of SDO_Write).
EdsInputs inputsFrom(const std::optional<QList<LenientSection>> &pdo, const QString &pdoName,
                     const std::optional<QList<LenientSection>> &sdoServer, const QString &sdoName);
// The same from the bytes of the two files (nothing = no file).
EdsInputs inputsFromBytes(const std::optional<QByteArray> &pdo, const std::optional<QByteArray> &sdoServer);
// The same from the files at the two paths.
EdsInputs readInputs(const QString &pdoPath, const QString &sdoServerPath);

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
// ParGen.xml), builds the EDS file for the local time now and replaces the file
// at outPath whole. Throws CqError without writing anything when a check
// refuses a row (with the check's message), an input is refused or the file
// cannot be written. texts is the text table of the messages.
void writeEdsFile(const UComon &state, const QStringList &texts, const QString &outPath, const QDateTime &now);
