/*
 * Supplies the columns, limits and row checks of the Modbus read and write tables for two editor
 * variants. In both variants table 0 is the read table and table 1 the write table, and code here
 * relies on that order. The variant picks the file format and the message numbers; the data-area
 * sizes pass through boundsOf into the Position lists and the end-of-area checks. Columns are
 * looked up by attribute name, because the same attribute sits at different positions in the four
 * tables.
 */
#include "editors/ModbusAccess.h"

#include "base/IntegerText.h"
#include "editors/DataAreas.h"
#include "editors/EditorColumns.h"

namespace ModbusAccess {

namespace {

using Columns::check;
using Columns::list;
using Columns::text;

constexpr qint32 kDefaultSize = 500;
constexpr int kMaxTime = 100000000;

// Written in capitals because isBitRow converts the cell to upper case before comparing.
const QString kCoilStatus = QStringLiteral("COIL STATUS");
const QString kInputStatus = QStringLiteral("INPUT STATUS");

// The message of each check of a table, in check order, plus the data-area end check.
struct Messages {
    int ip, port, slave, type, address, nPoint, pollTime, maxError, position, bit, end;
};

// The values follow the member order of Messages, so a member added there shifts every list here.
// The second variant has no IP_Address or Port column; its -1 entries are never used by rules.
Messages messages(Variant v, bool read) {
    if (v == Variant::TcpMaster)
        return read ? Messages{1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344}
                    : Messages{1345, 1346, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355};
    return read ? Messages{-1, -1, 632, 633, 634, 635, 636, 637, 638, 639, 640}
                : Messages{-1, -1, 641, 642, 643, 644, 645, 646, 647, 648, 649};
}

QStringList readTypes() {
    return {QStringLiteral("Coil Status"), QStringLiteral("Input Status"), QStringLiteral("Holding Register"),
            QStringLiteral("Input Register")};
}

// Leaves out the two input types, which Modbus can read but not write.
QStringList writeTypes() {
    return {QStringLiteral("Coil Status"), QStringLiteral("Holding Register")};
}

QStringList bits() {
    return {"0", "1", "2", "3", "4", "5", "6", "7"};
}

// The section also names the grid: "Modbus_Read" gives "ACG_Modbus_Read". Key column 1 is
// IP_Address in one variant and the slave in the other, so a row with that cell blank ends the
// used rows.
TableDefinition table(const char *section, int numberHeader, QList<EditorColumn> columns) {
    TableDefinition t;
    t.section = QLatin1String(section);
    t.gridName = QStringLiteral("ACG_") + t.section;
    t.numberHeader = numberHeader;
    t.columns = std::move(columns);
    t.rows = 512;
    t.keyColumn = 1;
    t.trimKey = true;
    return t;
}

// Swap and Swap_Word may be absent from a file and then read as "N".
EditorFormat tcpMasterFormat() {
    EditorFormat f;
    f.root = QStringLiteral("EtherNetIP_to_Modbus_TCP_Master");
    // Position starts with an empty item list; applyPositionLists gives it its length once the
    // data-area size is known.
    f.tables.append(table("Modbus_Read", 1308,
                          {text(1309, "IP_Address", 110), text(1310, "Port", 50), text(1311, Attribute::SlaveId, 60),
                           list(1312, Attribute::Type, 115, readTypes()), text(1313, Attribute::Address, 60),
                           text(1314, Attribute::NPoint, 55), text(1315, "PollTime", 65), text(1316, "MaxError", 65),
                           list(1317, "Position", 60, {}), list(1318, "Bit", 60, bits()), check(1357, "Swap", 45, true),
                           check(1358, "Swap_Word", 70, true), text(1319, Attribute::Mnemonic, 150)}));
    f.tables.append(table("Modbus_Write", 1320,
                          {text(1321, "IP_Address", 110), text(1322, "Port", 50), text(1323, Attribute::SlaveId, 60),
                           list(1324, Attribute::Type, 115, writeTypes()), text(1325, Attribute::Address, 60),
                           text(1326, Attribute::NPoint, 55), text(1327, "PollTime", 65), check(1328, "OnChange", 70),
                           text(1329, "MaxError", 65), list(1330, "Position", 60, {}), list(1331, "Bit", 60, bits()),
                           check(1359, "Swap", 45, true), check(1360, "Swap_Word", 70, true),
                           text(1332, Attribute::Mnemonic, 150)}));
    return f;
}

// The same tables without IP_Address, Port and Swap_Word, which moves Position from column 9 to 7
// in the read table and from 10 to 8 in the write table.
EditorFormat setAccessFormat() {
    EditorFormat f;
    f.root = QStringLiteral("EtherNetIP_to_Modbus");
    f.tables.append(
        table("Modbus_Read", 608,
              {text(609, Attribute::SlaveId, 60), list(610, Attribute::Type, 115, readTypes()),
               text(611, Attribute::Address, 60), text(612, Attribute::NPoint, 55), text(613, "PollTime", 65),
               text(614, "MaxError", 65), list(615, "Position", 60, {}), list(616, "Bit", 60, bits()),
               check(617, "Swap", 45, true), text(618, Attribute::Mnemonic, 150)}));
    f.tables.append(
        table("Modbus_Write", 619,
              {text(620, Attribute::SlaveId, 60), list(621, Attribute::Type, 115, writeTypes()),
               text(622, Attribute::Address, 60), text(623, Attribute::NPoint, 55), text(624, "PollTime", 65),
               check(625, "OnChange", 70), text(626, "MaxError", 65), list(627, "Position", 60, {}),
               list(628, "Bit", 60, bits()), check(629, "Swap", 45, true), text(630, Attribute::Mnemonic, 150)}));
    return f;
}

void addPointCheck(Rules &r, bool read, const Messages &m) {
    const int type = r.col(Attribute::Type);
    const int nPoint = r.col(Attribute::NPoint);
    r.add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            // The limit depends on the type chosen in the same row, so it is worked out per row
            // and cannot be a fixed range.
            const int max = maxPoints(read, isBitRow(read, t.cell(type, row)));
            const qint32 n = cellNumber(t, nPoint, row);
            if (n >= 1 && n <= max)
                return std::nullopt;
            // The limit goes along with the message: 126 holding registers in the read table fail
            // with "125".
            return CheckFailure{m.nPoint, QString::number(max)};
        },
        Attribute::NPoint);
}

void addBitAndEndChecks(Rules &r, bool read, const Messages &m, qint32 size) {
    const int type = r.col(Attribute::Type);
    const int nPoint = r.col(Attribute::NPoint);
    const int bit = r.col("Bit");
    const int position = r.col("Position");
    r.add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            // Register rows may leave Bit empty, as they fill whole bytes.
            if (isBitRow(read, t.cell(type, row)) && t.cell(bit, row).isEmpty())
                return CheckFailure{m.bit, {}};
            return std::nullopt;
        },
        "Bit");
    // The last data byte a row occupies must lie inside the data area.
    r.add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            const qint64 first = cellNumber(t, position, row);
            const qint64 points = cellNumber(t, nPoint, row);
            // A register takes two bytes: position 10 with 3 points ends at byte 15.
            qint64 last = first + 2 * points - 1;
            // Bit rows pack eight points to a byte, starting at the chosen bit: position 10, bit 3
            // and 10 points give (10 + 3 - 1) / 8 = 1, so the last byte is 11.
            if (isBitRow(read, t.cell(type, row)))
                last = first + (points + cellNumber(t, bit, row, 0) - 1) / 8;
            // Positions count from 0, so in an area of 500 bytes the last usable one is 499.
            if (last >= size)
                return CheckFailure{m.end, {}};
            return std::nullopt;
        },
        "Position");
}

TableRules rules(Variant v, const TableDefinition &def, bool read, qint32 size) {
    const Messages m = messages(v, read);
    Rules r(def, v == Variant::TcpMaster ? 1333 : 631);
    if (v == Variant::TcpMaster) {
        const int ip = r.col("IP_Address");
        r.add(
            [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
                // Check_IP_Address returns true for a bad address, so true is the failure here.
                if (Check_IP_Address(t.cell(ip, row)))
                    return CheckFailure{m.ip, {}};
                return std::nullopt;
            },
            "IP_Address");
        r.range("Port", 0, 65535, m.port).range(Attribute::SlaveId, 0, 255, m.slave);
    } else {
        // The range 1 to 247 is that of individual Modbus slave addresses; the TCP variant also
        // takes 0 and 248 to 255.
        r.range(Attribute::SlaveId, 1, 247, m.slave);
    }
    r.notEmpty(Attribute::Type, m.type).range(Attribute::Address, 0, 65535, m.address);
    addPointCheck(r, read, m);
    // A read row needs a poll time of at least 1, while a write row may have 0.
    r.range("PollTime", read ? 1 : 0, kMaxTime, m.pollTime).range("MaxError", 0, kMaxTime, m.maxError);
    // With a size of 500 the positions run from 0 to 499. This looks at the first byte only; the
    // end check added next covers the rest of the row.
    r.range("Position", 0, qint64(size) - 1, m.position, true);
    addBitAndEndChecks(r, read, m, size);
    return r.done();
}

} // namespace

// The order is part of the contract with boundsOf, which picks the sizes by index.
QList<DataArea> dataAreas() {
    return {{DataAreaElements::NbInput, kDefaultSize}, {DataAreaElements::NbOutput, kDefaultSize}};
}

// Swaps the order of dataAreas: sizes {300, 200}, NbInput then NbOutput, become Bounds {200, 300}.
// A size missing from the list counts as 500.
Bounds boundsOf(const QList<qint32> &sizes) {
    return {sizes.value(1, kDefaultSize), sizes.value(0, kDefaultSize)};
}

EditorFormat format(Variant variant) {
    return variant == Variant::TcpMaster ? tcpMasterFormat() : setAccessFormat();
}

void applyPositionLists(EditorFile &file, Variant, const Bounds &bounds) {
    // Rules serves here only to turn the attribute name into a column number, which is why the
    // variant is not needed.
    const auto position = [](const EditorTable &t) { return Rules(t.definition(), -1).col("Position"); };
    // A negative list count would make the column fall back to its item list, so a negative size
    // is raised to 0, an empty list.
    file.table(0).setListCount(position(file.table(0)), std::max(bounds.read, 0));
    file.table(1).setListCount(position(file.table(1)), std::max(bounds.write, 0));
}

// The results stand in the order of format.tables, read before write, each with its own bound.
QList<TableRules> tableRules(Variant variant, const EditorFormat &format, const Bounds &bounds) {
    return {rules(variant, format.tables.at(0), true, bounds.read),
            rules(variant, format.tables.at(1), false, bounds.write)};
}

// Returns true when the text is not a dotted address of four numbers from 0 to 255; an empty text
// counts as bad too.
bool Check_IP_Address(const QString &text) {
    if (text.isEmpty())
        return true;
    bool bad = false;
    QString rest = text;
    // Each pass cuts off one part. "1.2.3" has no dot left in the third pass, so that part is
    // empty and the address is bad. In "1.2.3.4.5" the fourth pass gets "4.5", which is no
    // integer.
    for (int pass = 0; pass < 4; ++pass) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        // Before the first dot; a missing dot leaves an empty part, except in the fourth pass.
        const QString part = pass == 3 ? rest : rest.left(dot < 0 ? 0 : dot);
        // Empty or unreadable parts become -1 and fail the same test as numbers out of range.
        const qint32 value = integerTextOr(part, -1);
        if (value < 0 || value > 255)
            bad = true;
        if (dot >= 0)
            rest = rest.mid(dot + 1);
    }
    return bad;
}

// These are the Modbus protocol's limits for a single request: bits or registers read, then bits
// or registers written.
int maxPoints(bool readTable, bool bitRow) {
    if (readTable)
        return bitRow ? 2000 : 125;
    return bitRow ? 1968 : 123;
}

// Ignores case and outer blanks, so "Coil Status" from the list matches. Input Status counts as
// bits only in the read table; any other text, even an empty one, is treated as a register type.
bool isBitRow(bool readTable, const QString &type) {
    const QString t = type.trimmed().toUpper();
    return t == kCoilStatus || (readTable && t == kInputStatus);
}

} // namespace ModbusAccess
