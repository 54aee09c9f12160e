#include "editors/ModbusAccess.h"

#include "comm/IntegerText.h"
#include "comm/ParGenDocument.h"

namespace ModbusAccess {

namespace {

constexpr qint32 kDefaultSize = 500;
constexpr int kMaxTime = 100000000;

const QString kCoilStatus = QStringLiteral("COIL STATUS");
const QString kInputStatus = QStringLiteral("INPUT STATUS");

// Where each checked value sits in a table (grid columns; 0 = not in this table).
struct Columns {
    int ip, port, slave, type, address, nPoint, pollTime, maxError, position, bit;
};
// The message of each check, in the same roles, plus the data-area end check.
struct Messages {
    int ip, port, slave, type, address, nPoint, pollTime, maxError, position, bit, end;
};

struct TableShape {
    bool read;
    Columns col;
    Messages msg;
};

TableShape shape(Variant v, bool read) {
    if (v == Variant::TcpMaster)
        return read ? TableShape{true,
                                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                 {1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344}}
                    : TableShape{false,
                                 {1, 2, 3, 4, 5, 6, 7, 9, 10, 11},
                                 {1345, 1346, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1354, 1355}};
    return read
               ? TableShape{true, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, {-1, -1, 632, 633, 634, 635, 636, 637, 638, 639, 640}}
               : TableShape{
                     false, {0, 0, 1, 2, 3, 4, 5, 7, 8, 9}, {-1, -1, 641, 642, 643, 644, 645, 646, 647, 648, 649}};
}

EditorColumn text(int header, const char *attribute, int width) {
    EditorColumn c;
    c.header = header;
    c.attribute = QLatin1String(attribute);
    c.width = width;
    return c;
}

EditorColumn list(int header, const char *attribute, int width, const QStringList &items) {
    EditorColumn c = text(header, attribute, width);
    c.kind = CellKind::List;
    c.items = items;
    return c;
}

// A check box; Swap and Swap_Word may be absent from a file and then read as "N".
EditorColumn check(int header, const char *attribute, int width, bool optional) {
    EditorColumn c = text(header, attribute, width);
    c.kind = CellKind::Check;
    c.optional = optional;
    c.absentText = QStringLiteral("N");
    return c;
}

QStringList readTypes() {
    return {QStringLiteral("Coil Status"), QStringLiteral("Input Status"), QStringLiteral("Holding Register"),
            QStringLiteral("Input Register")};
}

QStringList writeTypes() {
    return {QStringLiteral("Coil Status"), QStringLiteral("Holding Register")};
}

QStringList bits() {
    return {"0", "1", "2", "3", "4", "5", "6", "7"};
}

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

EditorFormat tcpMasterFormat() {
    EditorFormat f;
    f.root = QStringLiteral("EtherNetIP_to_Modbus_TCP_Master");
    f.tables.append(table("Modbus_Read", 1308,
                          {text(1309, "IP_Address", 110), text(1310, "Port", 50), text(1311, "Slave_ID", 60),
                           list(1312, "Type", 115, readTypes()), text(1313, "Address", 60), text(1314, "NPoint", 55),
                           text(1315, "PollTime", 65), text(1316, "MaxError", 65), list(1317, "Position", 60, {}),
                           list(1318, "Bit", 60, bits()), check(1357, "Swap", 45, true),
                           check(1358, "Swap_Word", 70, true), text(1319, "Mnemonic", 150)}));
    f.tables.append(table("Modbus_Write", 1320,
                          {text(1321, "IP_Address", 110), text(1322, "Port", 50), text(1323, "Slave_ID", 60),
                           list(1324, "Type", 115, writeTypes()), text(1325, "Address", 60), text(1326, "NPoint", 55),
                           text(1327, "PollTime", 65), check(1328, "OnChange", 70, false), text(1329, "MaxError", 65),
                           list(1330, "Position", 60, {}), list(1331, "Bit", 60, bits()), check(1359, "Swap", 45, true),
                           check(1360, "Swap_Word", 70, true), text(1332, "Mnemonic", 150)}));
    return f;
}

EditorFormat setAccessFormat() {
    EditorFormat f;
    f.root = QStringLiteral("EtherNetIP_to_Modbus");
    f.tables.append(table("Modbus_Read", 608,
                          {text(609, "Slave_ID", 60), list(610, "Type", 115, readTypes()), text(611, "Address", 60),
                           text(612, "NPoint", 55), text(613, "PollTime", 65), text(614, "MaxError", 65),
                           list(615, "Position", 60, {}), list(616, "Bit", 60, bits()), check(617, "Swap", 45, true),
                           text(618, "Mnemonic", 150)}));
    f.tables.append(table("Modbus_Write", 619,
                          {text(620, "Slave_ID", 60), list(621, "Type", 115, writeTypes()), text(622, "Address", 60),
                           text(623, "NPoint", 55), text(624, "PollTime", 65), check(625, "OnChange", 70, false),
                           text(626, "MaxError", 65), list(627, "Position", 60, {}), list(628, "Bit", 60, bits()),
                           check(629, "Swap", 45, true), text(630, "Mnemonic", 150)}));
    return f;
}

CellCheck ipCheck(int col, int message) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        if (Check_IP_Address(t.cell(col, row)))
            return CheckFailure{message, {}};
        return std::nullopt;
    };
}

CellCheck nPointCheck(const TableShape &s) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        const int max = maxPoints(s.read, isBitRow(s.read, t.cell(s.col.type, row)));
        const qint32 n = cellNumber(t, s.col.nPoint, row);
        if (n >= 1 && n <= max)
            return std::nullopt;
        return CheckFailure{s.msg.nPoint, QString::number(max)};
    };
}

CellCheck startBitCheck(const TableShape &s) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        if (isBitRow(s.read, t.cell(s.col.type, row)) && t.cell(s.col.bit, row).isEmpty())
            return CheckFailure{s.msg.bit, {}};
        return std::nullopt;
    };
}

// The last data byte a row occupies must lie inside the data area.
CellCheck endCheck(const TableShape &s, qint32 size) {
    return [=](const EditorTable &t, int row) -> std::optional<CheckFailure> {
        const qint64 position = cellNumber(t, s.col.position, row);
        const qint64 points = cellNumber(t, s.col.nPoint, row);
        qint64 last = 0;
        if (isBitRow(s.read, t.cell(s.col.type, row))) {
            if (t.cell(s.col.bit, row).isEmpty())
                return CheckFailure{s.msg.bit, {}};
            const qint64 startBit = cellNumber(t, s.col.bit, row, 0);
            last = position + (points + startBit - 1) / 8;
        } else {
            last = position + 2 * points - 1;
        }
        if (last >= size)
            return CheckFailure{s.msg.end, {}};
        return std::nullopt;
    };
}

TableRules rules(Variant v, bool read, qint32 size) {
    const TableShape s = shape(v, read);
    TableRules r;
    r.prefix = v == Variant::TcpMaster ? 1333 : 631;
    if (v == Variant::TcpMaster) {
        r.checks.append(ipCheck(s.col.ip, s.msg.ip));
        r.checks.append(rangeCheck(s.col.port, 0, 65535, s.msg.port));
        r.checks.append(rangeCheck(s.col.slave, 0, 255, s.msg.slave));
    } else {
        r.checks.append(rangeCheck(s.col.slave, 1, 247, s.msg.slave));
    }
    r.checks.append(notEmptyCheck(s.col.type, s.msg.type));
    r.checks.append(rangeCheck(s.col.address, 0, 65535, s.msg.address));
    r.checks.append(nPointCheck(s));
    r.checks.append(rangeCheck(s.col.pollTime, read ? 1 : 0, kMaxTime, s.msg.pollTime));
    r.checks.append(rangeCheck(s.col.maxError, 0, kMaxTime, s.msg.maxError));
    r.checks.append(rangeCheck(s.col.position, 0, qint64(size) - 1, s.msg.position, true));
    r.checks.append(startBitCheck(s));
    r.checks.append(endCheck(s, size));
    return r;
}

} // namespace

ParGenSizes readParGenSizes(const QString &parGenPath) {
    const std::optional<ParGenDocument> doc = ParGenDocument::load(parGenPath);
    return doc ? parGenSizes(*doc) : ParGenSizes();
}

ParGenSizes parGenSizes(const ParGenDocument &document) {
    ParGenSizes sizes;
    sizes.nbInput =
        integerTextOr(document.key(QStringLiteral("EtherNetIP_NB_Input")).value_or(QString()), kDefaultSize);
    sizes.nbOutput =
        integerTextOr(document.key(QStringLiteral("EtherNetIP_NB_Output")).value_or(QString()), kDefaultSize);
    return sizes;
}

Bounds boundsOf(const ParGenSizes &sizes) {
    return {sizes.nbOutput, sizes.nbInput};
}

EditorFormat format(Variant variant) {
    return variant == Variant::TcpMaster ? tcpMasterFormat() : setAccessFormat();
}

void applyPositionLists(EditorFile &file, Variant variant, const Bounds &bounds) {
    file.table(0).setListCount(shape(variant, true).col.position, std::max(bounds.read, 0));
    file.table(1).setListCount(shape(variant, false).col.position, std::max(bounds.write, 0));
}

std::optional<RowFailure> validate(const EditorFile &file, Variant variant, const Bounds &bounds) {
    if (auto f = validateRows(file.table(0), rules(variant, true, bounds.read)))
        return f;
    return validateRows(file.table(1), rules(variant, false, bounds.write));
}

bool Check_IP_Address(const QString &text) {
    if (text.isEmpty())
        return true;
    bool bad = false;
    QString rest = text;
    for (int pass = 0; pass < 4; ++pass) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        // Before the first dot; a missing dot leaves an empty part, except in the fourth pass.
        const QString part = pass == 3 ? rest : rest.left(dot < 0 ? 0 : dot);
        const qint32 value = integerTextOr(part, -1);
        if (value < 0 || value > 255)
            bad = true;
        if (dot >= 0)
            rest = rest.mid(dot + 1);
    }
    return bad;
}

int maxPoints(bool readTable, bool bitRow) {
    if (readTable)
        return bitRow ? 2000 : 125;
    return bitRow ? 1968 : 123;
}

bool isBitRow(bool readTable, const QString &type) {
    const QString t = type.trimmed().toUpper();
    return t == kCoilStatus || (readTable && t == kInputStatus);
}

} // namespace ModbusAccess
