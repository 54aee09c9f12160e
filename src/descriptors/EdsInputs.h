#pragma once

#include "editors/EditorReader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What the CANopen EDS writer takes from the PDO and SDO server tables of a
// configuration, read leniently (an absent attribute takes its default).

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

} // namespace Eds
