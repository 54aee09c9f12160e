#pragma once

#include "editors/EditorDeclaration.h"
#include "editors/EditorFile.h"
#include "editors/TableChecks.h"

#include <QString>
#include <optional>

// The two Modbus access editors: slaves addressed by IP address and port (the
// Modbus TCP master editor) or by slave ID only (Set Access). Each has a read
// table (index 0) and a write table (index 1).
namespace ModbusAccess {

enum class Variant { TcpMaster, SetAccess };

// The sizes of the two EtherNet/IP data areas from the parameter file.
struct ParGenSizes {
    qint32 nbInput = 500;  // "EtherNetIP_NB_Input"
    qint32 nbOutput = 500; // "EtherNetIP_NB_Output"
};
// The two areas as the parameter file gives them: input, then output.
QList<DataArea> dataAreas();
// 500 for a missing file, element or a text that is not an integer text. Throws
// CqError when the file exists but is not well-formed.
ParGenSizes readParGenSizes(const QString &parGenPath);

// The size S that bounds each table: its Position list holds "0".."S-1", and
// the Position check and the data-area end check use the same S. Both editors
// bound the read table by "EtherNetIP_NB_Output" and the write table by
// "EtherNetIP_NB_Input".
struct Bounds {
    qint32 read = 500;
    qint32 write = 500;
};
Bounds boundsOf(const ParGenSizes &sizes);

EditorFormat format(Variant variant);
// Refills the Position lists of both tables.
void applyPositionLists(EditorFile &file, Variant variant, const Bounds &bounds);

// Walks the used rows of the read table, then of the write table; the first
// failing check ends validation.
std::optional<RowFailure> validate(const EditorFile &file, Variant variant, const Bounds &bounds);
QList<TableRules> tableRules(Variant variant, const EditorFormat &format, const Bounds &bounds);

// True when text is NOT a dotted IPv4 address: four parts, each 0..255 by the
// integer text rule; the text is read untrimmed.
bool Check_IP_Address(const QString &text);

// Maximum points of one row by table and point type.
int maxPoints(bool readTable, bool bitRow);
// Whether the trimmed, upper-cased type text makes a bit row.
bool isBitRow(bool readTable, const QString &type);

} // namespace ModbusAccess
