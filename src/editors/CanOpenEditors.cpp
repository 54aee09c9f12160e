#include "editors/CanOpenEditors.h"

#include "editors/CanOpenColumns.h"
#include "editors/DataAreas.h"
#include "editors/EditorColumns.h"
#include "editors/EditorGroups.h"

namespace EditorGroups {

namespace {

using Columns::check;
using Columns::optional;
using Columns::text;

constexpr qint64 kMaxTime = 100000000;
// Shared by the SDO server, SDO client and PDO files, whose formats set no version comment; the
// other two files have roots of their own and use kVersion.
const QString kRoot = QStringLiteral("EtherNetIP_to_SDO_CANopen");
const QString kVersion = QStringLiteral("SW_VERSION = 1.303");

// Column 1 becomes the key, so the first of the columns has to be the one that identifies a row:
// Index, Device_ID, COB-ID or NodeID. restartFormat sets the key back to 0.
TableDefinition table(const char *grid, const char *section, int numberHeader, int rows, QList<EditorColumn> columns) {
    TableDefinition t;
    t.gridName = QLatin1String(grid);
    t.section = QLatin1String(section);
    t.numberHeader = numberHeader;
    t.rows = rows;
    t.keyColumn = 1;
    t.trimKey = true;
    t.columns = std::move(columns);
    return t;
}

// The four address columns of an SDO table, headers from first on.
QList<EditorColumn> sdoAddresses(int first) {
    return {text(first, "Address_B1", 70), text(first + 1, "Address_B2", 70), text(first + 2, "Address_B3", 70),
            text(first + 3, "Address_B4", 70)};
}

QString addressAttribute(int k) {
    return QStringLiteral("Address_B%1").arg(k);
}

// The address byte of an object byte must lie in the table's data area; bytes
// beyond the row's N Byte are neither checked nor changed.
void sdoAddressChecks(Rules &r, qint32 size, int firstMessage) {
    const int nByte = r.col(CanOpenColumns::NByte);
    const qint64 last = qint64(size) - 1;
    r.range("Address_B1", 0, last, firstMessage, true);
    // The condition copies nByte because it is evaluated row by row after this function has
    // returned.
    r.when([nByte](const EditorTable &t, int row) { return cellNumber(t, nByte, row) >= 2; },
           [&](Rules &in) { in.range("Address_B2", 0, last, firstMessage + 1, true); });
    r.when([nByte](const EditorTable &t, int row) { return cellNumber(t, nByte, row) == 4; },
           [&](Rules &in) {
               in.range("Address_B3", 0, last, firstMessage + 2, true)
                   .range("Address_B4", 0, last, firstMessage + 3, true);
           });
}

// Add Bk is checked only when k is within the row's Dimension.
void pdoAddressChecks(Rules &r, qint32 size, int firstMessage) {
    const int dimension = r.col(CanOpenColumns::Dimension);
    const qint64 last = qint64(size) - 1;
    // With firstMessage 938 and a Dimension of 3, Address_B1 to Address_B3 are checked with
    // messages 938 to 940.
    for (int k = 1; k <= 8; ++k) {
        // k is copied into the condition, as each one must keep its own value after the loop has
        // moved on.
        r.when([dimension, k](const EditorTable &t, int row) { return cellNumber(t, dimension, row) >= k; },
               [&](Rules &in) { in.range(addressAttribute(k), 0, last, firstMessage + k - 1, true); });
    }
}

// A size missing from the list counts as 500, the fallback the declarations also give their data
// areas.
qint32 sizeOf(const QList<qint32> &sizes, int i) {
    return sizes.value(i, 500);
}

// Shared by the three editors with byte addresses.
EditorDeclaration twoTables(int block, int deleteConfirm, const char *tab1, const char *tab2) {
    EditorDeclaration d;
    d.clientSize = QSize(798, 337);
    d.texts = blockTexts(block, true, true, deleteConfirm);
    d.tabSheets = {QLatin1String(tab1), QLatin1String(tab2)};
    d.insertDelete = true;
    return d;
}

// ---- SDO server ----

TableDefinition sdoServerTable(const char *grid, const char *section, int block) {
    QList<EditorColumn> c{text(block + 1, CanOpenColumns::Index, 70), text(block + 2, CanOpenColumns::SubIndex, 70),
                          text(block + 3, CanOpenColumns::NByte, 60)};
    c += sdoAddresses(block + 4);
    c.append(text(block + 8, "Mnemonic", 150));
    return table(grid, section, block, 500, c);
}

// Messages follow the order of the rules: 1127 Index, 1128 SubIndex, 1129 NByte, 1130 to 1133 the
// addresses, and the write table goes on at 1134. 0x2000..0x5FFF is the manufacturer-specific part
// of the CANopen object dictionary.
TableRules sdoServerRules(const TableDefinition &def, qint32 size, int firstMessage) {
    Rules r(def, 1126);
    r.range(CanOpenColumns::Index, 0x2000, 0x5FFF, firstMessage)
        .range(CanOpenColumns::SubIndex, 0, 255, firstMessage + 1)
        .oneOf(CanOpenColumns::NByte, {1, 2, 4}, firstMessage + 2);
    sdoAddressChecks(r, size, firstMessage + 3);
    return r.done();
}

// ---- SDO client ----

TableDefinition sdoClientTable(const char *grid, const char *section, int block, bool write) {
    QList<EditorColumn> c{text(block + 1, "Device_ID", 70), text(block + 2, CanOpenColumns::Index, 70),
                          text(block + 3, CanOpenColumns::SubIndex, 70), text(block + 4, CanOpenColumns::NByte, 60),
                          text(block + 5, "Poll_Time", 70)};
    // On_Change takes a text number of its own and moves the rest up by one: the read addresses
    // start at 1008 + 6 = 1014, the write ones at 1019 + 7 = 1026.
    const int next = block + (write ? 7 : 6);
    if (write)
        c.append(check(block + 6, "On_Change", 70));
    c += sdoAddresses(next);
    c.append(text(next + 4, "Mnemonic", 150));
    return table(grid, section, block, 256, c);
}

// Each table uses nine messages, 1032 to 1040 for reading and 1041 to 1049 for writing. Device_ID
// is held to the CANopen node IDs 1..127, and Index may lie anywhere from 0x1000 up, a wider range
// than the server's.
TableRules sdoClientRules(const TableDefinition &def, qint32 size, int firstMessage) {
    Rules r(def, 1031);
    r.range("Device_ID", 1, 127, firstMessage)
        .range(CanOpenColumns::Index, 0x1000, 0xFFFF, firstMessage + 1)
        .range(CanOpenColumns::SubIndex, 0, 255, firstMessage + 2)
        .oneOf(CanOpenColumns::NByte, {1, 2, 4}, firstMessage + 3)
        .range("Poll_Time", 0, kMaxTime, firstMessage + 4);
    sdoAddressChecks(r, size, firstMessage + 5);
    return r.done();
}

// ---- PDO ----

TableDefinition pdoTable(const char *grid, const char *section, int block, bool transmit) {
    QList<EditorColumn> c{text(block + 1, CanOpenColumns::CobId, 70), text(block + 2, CanOpenColumns::Dimension, 70)};
    for (int k = 1; k <= 8; ++k) {
        // The attribute name is built from k, so it is set after the column is made. Block 908
        // gives the eight headers the texts 911 to 918.
        EditorColumn a = text(block + 2 + k, "", 50);
        a.attribute = addressAttribute(k);
        c.append(a);
    }
    // On_Change exists only for transmission, which puts Mnemonic at block + 13 instead of block +
    // 12. The receive block thus ends at 920, right before the transmit block at 921.
    if (transmit) {
        c.append(text(block + 11, "Send_Time", 70));
        c.append(check(block + 12, "On_Change", 70));
        c.append(text(block + 13, "Mnemonic", 150));
    } else {
        c.append(text(block + 11, "TimeOut", 70));
        c.append(text(block + 12, "Mnemonic", 150));
    }
    return table(grid, section, block, 30, c);
}

// time must name the time column pdoTable gave this table, TimeOut or Send_Time. Its message comes
// after two fixed and eight address messages, so 936 + 10 = 946. The COB-ID limit 2047 is the
// highest 11-bit CAN identifier.
TableRules pdoRules(const TableDefinition &def, qint32 size, int firstMessage, const char *time) {
    Rules r(def, 935);
    r.range(CanOpenColumns::CobId, 0, 2047, firstMessage).range(CanOpenColumns::Dimension, 1, 8, firstMessage + 1);
    pdoAddressChecks(r, size, firstMessage + 2);
    r.range(QLatin1String(time), 0, kMaxTime, firstMessage + 10);
    return r.done();
}

// ---- Formats ----

EditorFormat sdoServerFormat() {
    EditorFormat f;
    f.root = kRoot;
    f.tables = {sdoServerTable("sga", "SDO_Read", 1108), sdoServerTable("sgb", "SDO_Write", 1117)};
    return f;
}

EditorFormat sdoClientFormat() {
    EditorFormat f;
    f.root = kRoot;
    f.tables = {sdoClientTable("sga", "SDO_Read", 1008, false), sdoClientTable("sgb", "SDO_Write", 1019, true)};
    return f;
}

EditorFormat pdoFormat() {
    EditorFormat f;
    f.root = kRoot;
    f.tables = {pdoTable("sga", "Receive_PDO", 908, false), pdoTable("sgb", "Transmit_PDO", 921, true)};
    return f;
}

// Every attribute may be absent and then leaves its cell empty.
EditorFormat nodeGuardFormat() {
    EditorFormat f;
    f.root = QStringLiteral("Node_Guarding");
    f.versionComment = kVersion;
    f.tables = {table("ASG", "", 2306, 32,
                      {optional(text(2307, "NodeID", 70)), optional(text(2308, "GuardTime", 80)),
                       optional(text(2309, "LifeTimeFactor", 100)), optional(text(2310, "Mnemonic", 150))})};
    return f;
}

// One row per node ID 1..127, carried only by the row's position: every row
// is used and saved, and an absent tick reads as "N".
EditorFormat restartFormat() {
    EditorColumn enable = check(2407, "Enable_ReStart", 100, true, QStringLiteral("N"));
    enable.initialText = QStringLiteral("N");
    TableDefinition t = table("sga", "", 2406, 127, {enable, optional(text(2408, "Mnemonic", 150))});
    // Overrides the key column set by table(). Row 5 thus stays the row of node 5 even with an
    // empty Mnemonic.
    t.keyColumn = 0;
    t.numberWidth = 80;
    EditorFormat f;
    f.root = QStringLiteral("Enable_ReStart_CANopen");
    f.versionComment = kVersion;
    f.tables = {t};
    return f;
}

EditorExtraButton restartButton(const char *objectName, int caption, const char *design) {
    const QString name = QLatin1String(objectName);
    // The handler keeps its own copy of the name, which also tells Select_Clear_All_Click which
    // tick to set; both places must spell it alike.
    return {name, caption, QLatin1String(design),
            [name](EditorFile &file, int) { Select_Clear_All_Click(file, name); }};
}

} // namespace

EditorDeclaration sdoServer() {
    EditorDeclaration d = twoTables(1100, 1141, "TS_SDO_Read", "TS_SDO_Write");
    d.windowClass = QStringLiteral("TFSet_SDO_Server_Access");
    d.objectName = QStringLiteral("FSet_SDO_Server_Access");
    d.format = sdoServerFormat();
    d.fileName = QStringLiteral("SDO_Server_Access.xml");
    // The gateway's read objects are served from its output area, written ones land in its input area.
    d.dataAreas = {{DataAreaElements::NbOutput, 500}, {DataAreaElements::NbInput, 500}};
    d.rules = [](const EditorFormat &f, const QList<qint32> &sizes) -> QList<TableRules> {
        return {sdoServerRules(f.tables.at(0), sizeOf(sizes, 0), 1127),
                sdoServerRules(f.tables.at(1), sizeOf(sizes, 1), 1134)};
    };
    d.button = {QStringLiteral("Btn_SDO_Server_CANopen"), 24, 39};
    return d;
}

EditorDeclaration sdoClient() {
    EditorDeclaration d = twoTables(1000, 1050, "TS_SDO_Read", "TS_SDO_Write");
    d.windowClass = QStringLiteral("TFSet_SDO_Client_Access");
    d.objectName = QStringLiteral("FSet_SDO_Client_Access");
    d.format = sdoClientFormat();
    d.fileName = QStringLiteral("SDO_Client_Access.xml");
    d.dataAreas = {{DataAreaElements::NbInput, 500}, {DataAreaElements::NbOutput, 500}};
    d.rules = [](const EditorFormat &f, const QList<qint32> &sizes) -> QList<TableRules> {
        return {sdoClientRules(f.tables.at(0), sizeOf(sizes, 0), 1032),
                sdoClientRules(f.tables.at(1), sizeOf(sizes, 1), 1041)};
    };
    d.button = {QStringLiteral("Btn_SDO_Client_CANopen"), 25, 40};
    d.relabel = true;
    return d;
}

EditorDeclaration pdo() {
    EditorDeclaration d = twoTables(900, 958, "TS_Receive_PDO", "TS_Transmit_PDO");
    d.windowClass = QStringLiteral("TFSet_PDO_Access");
    d.objectName = QStringLiteral("FSet_PDO_Access");
    d.format = pdoFormat();
    d.fileName = QStringLiteral("PDO_Access.xml");
    d.dataAreas = {{DataAreaElements::NbInput, 500}, {DataAreaElements::NbOutput, 500}};
    d.rules = [](const EditorFormat &f, const QList<qint32> &sizes) -> QList<TableRules> {
        return {pdoRules(f.tables.at(0), sizeOf(sizes, 0), 936, "TimeOut"),
                pdoRules(f.tables.at(1), sizeOf(sizes, 1), 947, "Send_Time")};
    };
    d.button = {QStringLiteral("Btn_PDO_CANopen"), 26, 41};
    d.relabel = true;
    return d;
}

EditorDeclaration nodeGuard() {
    EditorDeclaration d;
    d.windowClass = QStringLiteral("TFNodeGuard");
    d.objectName = QStringLiteral("FNodeGuard");
    d.clientSize = QSize(700, 337);
    d.texts = blockTexts(2300, true, false, 2315);
    d.insertDelete = true;
    d.format = nodeGuardFormat();
    d.fileName = QStringLiteral("Node_Guarding.xml");
    d.rules = [](const EditorFormat &f, const QList<qint32> &) -> QList<TableRules> {
        Rules r(f.tables.at(0), 2311);
        r.range("NodeID", 1, 127, 2312).range("GuardTime", 1, 65535, 2313).range("LifeTimeFactor", 1, 255, 2314);
        return {r.done()};
    };
    d.button = {QStringLiteral("Btn_NodeGuard_CANopen"), 56, 57};
    return d;
}

EditorDeclaration restartDevices() {
    EditorDeclaration d;
    d.windowClass = QStringLiteral("TFReStart_Devices");
    d.objectName = QStringLiteral("FReStart_Devices");
    d.clientSize = QSize(798, 336);
    d.texts = blockTexts(2400, false, false);
    d.extraButtons = {restartButton("Btn_SelectAll", 2404, "Select All"),
                      restartButton("Btn_ClearAll", 2405, "Clear All")};
    d.format = restartFormat();
    d.fileName = QStringLiteral("ReStart_Devices.xml");
    // No rules: OK saves all 127 rows as they are.
    d.button = {QStringLiteral("Btn_ReStart_Devices_CANopen"), 58, 59};
    return d;
}

} // namespace EditorGroups

// Sets the tick in every data row, 127 in the restart table, and leaves Mnemonic alone. A sender
// with another name changes nothing.
void Select_Clear_All_Click(EditorFile &file, const QString &sender) {
    QString tick;
    if (sender == QLatin1String("Btn_SelectAll"))
        tick = QStringLiteral("Y");
    else if (sender == QLatin1String("Btn_ClearAll"))
        tick = QStringLiteral("N");
    else
        return;
    EditorTable &t = file.table(0);
    // Rules serves only to find the column by its attribute; no rule is added or run, so -1 stands
    // in the place of a text number.
    const int col = Rules(t.definition(), -1).col(QStringLiteral("Enable_ReStart"));
    for (int row = 1; row <= t.dataRows(); ++row)
        t.setCell(col, row, tick);
}
