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

// Attribute names of both editors' files, shared with every reader that takes
// rows from them (Advanced Functions' poll descriptions): a renamed column
// changes both or fails to compile.
namespace Attribute {
inline constexpr const char *SlaveId = "Slave_ID";
inline constexpr const char *Type = "Type";
inline constexpr const char *Address = "Address";
inline constexpr const char *NPoint = "NPoint";
inline constexpr const char *Mnemonic = "Mnemonic";
} // namespace Attribute

// The two areas as the parameter file gives them: "EtherNetIP_NB_Input", then
// "EtherNetIP_NB_Output"; 500 when the file, the element or an integer text is
// missing.
QList<DataArea> dataAreas();

// The size S that bounds each table: its Position list holds "0".."S-1", and
// the Position check and the data-area end check use the same S. Both editors
// bound the read table by "EtherNetIP_NB_Output" and the write table by
// "EtherNetIP_NB_Input".
struct Bounds {
    qint32 read = 500;
    qint32 write = 500;
};
// The bounds from the sizes of dataAreas(), in that order.
Bounds boundsOf(const QList<qint32> &sizes);

EditorFormat format(Variant variant);
// Refills the Position lists of both tables.
void applyPositionLists(EditorFile &file, Variant variant, const Bounds &bounds);

// The checks of the read table, then of the write table.
QList<TableRules> tableRules(Variant variant, const EditorFormat &format, const Bounds &bounds);

// True when text is NOT a dotted IPv4 address: four parts, each 0..255 by the
// integer text rule; the text is read untrimmed.
bool Check_IP_Address(const QString &text);

// Maximum points of one row by table and point type.
int maxPoints(bool readTable, bool bitRow);
// Whether the trimmed, upper-cased type text makes a bit row.
bool isBitRow(bool readTable, const QString &type);

} // namespace ModbusAccess
