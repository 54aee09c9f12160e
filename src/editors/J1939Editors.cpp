#include "editors/EditorGroups.h"

#include "base/IntegerText.h"
#include "editors/DataAreas.h"
#include "editors/EditorColumns.h"
#include "editors/PgnFrameTables.h"

namespace EditorGroups {

namespace {

using Columns::check;
using Columns::list;
using Columns::optional;
using Columns::text;

// Stands in when no size is available. It equals 62 rows of 8 bytes, so a full table of whole
// frames just fills it; keep that in mind when changing kRows.
constexpr qint32 kDefaultSize = 496;
constexpr int kRows = 62;
// The J1939 transport protocol carries at most 255 packets of 7 data bytes, 1785 in total.
constexpr qint64 kTransportMax = 1785;
constexpr qint64 kFrameBytes = 8;

// Works on its own copy of the column, so it can wrap the result of text, list or check directly
// inside a column list.
EditorColumn hinted(EditorColumn c, int hint) {
    c.hint = hint;
    return c;
}

EditorColumn dataPage(int header, int hint) {
    return hinted(list(header, "DataPage", 70, {QStringLiteral("0"), QStringLiteral("1")}), hint);
}

// The transmit file carries the receive file's root name too.
EditorFormat j1939Format(int numberHeader, int keyColumn, QList<EditorColumn> columns) {
    return PgnFrameTables::format(QStringLiteral("Receive_J1939"), numberHeader, keyColumn, kRows, std::move(columns));
}

// Key column 2 is PGN, so the used rows end at the first row without a PGN, even if its DataPage
// is filled. Inserting a column before PGN means changing this number.
EditorFormat receiveFormat() {
    return j1939Format(1506, 2,
                       {dataPage(1507, 1535), hinted(text(1508, "PGN", 70), 1536), hinted(text(1509, "SA", 95), 1537),
                        hinted(check(1510, "TP", 110, true), 1538), hinted(text(1511, "TP_Start", 70), 1539),
                        hinted(text(1512, "TP_NByte", 60), 1540), hinted(check(1513, "Delete", 80, true), 1541),
                        hinted(text(1514, "Mnemonic", 190), 1542)});
}

EditorFormat transmitFormat() {
    // A frame whose length a file leaves out (or empty) is one plain frame.
    EditorColumn numByte = hinted(optional(text(1612, "TP_NumByte", 65), QStringLiteral("8")), 1638);
    // Without this, only a missing attribute would take the "8"; an empty one would stay empty.
    numByte.emptyIsAbsent = true;
    // The key is again PGN, here column 3 because Priority comes first.
    return j1939Format(
        1606, 3,
        {hinted(text(1607, "Priority", 55), 1634), dataPage(1608, 1635), hinted(text(1609, "PGN", 65), 1636),
         hinted(text(1610, "SA", 95), 1637), numByte, hinted(check(1613, "On_Request", 60, true), 1639),
         hinted(check(1611, "On_Data_Change", 80, true), 1640), hinted(check(1625, "On_Timer", 60, true), 1641),
         hinted(text(1614, "Send_Timer", 70), 1642), hinted(text(1615, "Mnemonic", 110), 1643)});
}

// Without Transport Protocol a row either captures a part of its one frame
// (Start Byte and N° Byte both given) or leaves both empty. The two cells are
// trimmed before they are tested and read.
struct FramePart {
    // The flags are kept apart from the numbers because -1 stands for text that is no integer as
    // well as for an empty cell.
    bool startGiven;
    bool countGiven;
    qint32 start;
    qint32 count;
};

// Start 3 with an empty count gives startGiven true, countGiven false, start 3 and count -1.
FramePart framePart(const EditorTable &t, int startCol, int countCol, int row) {
    const QString s = t.cell(startCol, row).trimmed();
    const QString n = t.cell(countCol, row).trimmed();
    return {!s.isEmpty(), !n.isEmpty(), integerTextOr(s, -1), integerTextOr(n, -1)};
}

// The order of the tests matters: both cells empty is accepted first, then a lone value is
// refused, and only then are the numbers looked at. An unreadable cell arrives as -1 and fails its
// range test.
std::optional<CheckFailure> checkFramePart(const FramePart &p) {
    if (!p.startGiven && !p.countGiven)
        return std::nullopt;
    if (p.startGiven != p.countGiven)
        return CheckFailure{1523, {}};
    if (p.start < 1 || p.start > 8)
        return CheckFailure{1524, {}};
    if (p.count < 1 || p.count > 8)
        return CheckFailure{1525, {}};
    if (p.start + p.count > kFrameBytes)
        return CheckFailure{1526, {}};
    return std::nullopt;
}

// Applied to rows with TP ticked, in place of checkFramePart. A start of 0 is accepted by the
// range here, while a plain frame counts from 1.
void addTransportChecks(Rules &r) {
    r.range("TP_Start", 0, kTransportMax, 1519);
    PgnFrameTables::startPlusCount(r, QStringLiteral("TP_Start"), QStringLiteral("TP_NByte"), kTransportMax, 1520);
}

// A Transport Protocol row counts its N° Byte; a row capturing part of its
// frame counts the bytes it captures; a row leaving both cells empty counts
// one whole frame.
RowBytes receiveBytes(const Rules &r) {
    // The predicate and column numbers are fetched now and copied into the returned function,
    // which therefore does not depend on r staying alive.
    const RowPredicate tp = r.ticked("TP");
    const int start = r.col("TP_Start");
    const int count = r.col("TP_NByte");
    return [=](const EditorTable &t, int row) -> qint64 {
        if (tp(t, row))
            return cellNumber(t, count, row);
        const FramePart p = framePart(t, start, count, row);
        // Start 2 with count 3 adds 3 bytes to the total; both cells empty add 8. A half-filled
        // row would also add 8, but checkFramePart refuses it.
        return p.startGiven && p.countGiven ? p.count : kFrameBytes;
    };
}

TableRules receiveRules(const TableDefinition &def, qint32 size) {
    Rules r(def, 1515);
    r.notEmpty("DataPage", 1516).range("PGN", 0, 0xFFFF, 1517).range("SA", 0, 239, 1518);
    const RowPredicate tp = r.ticked("TP");
    r.when(tp, addTransportChecks);
    const int start = r.col("TP_Start");
    const int count = r.col("TP_NByte");
    // The counterpart of the transport checks: rows with TP ticked leave at once, so a row gets
    // one set of limits or the other.
    r.add(
        [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
            if (tp(t, row))
                return std::nullopt;
            return checkFramePart(framePart(t, start, count, row));
        },
        "TP_Start");
    // Uses the same reading of a row as the checks above, so a change to what empty cells mean has
    // to be made in framePart and receiveBytes together.
    r.total(receiveBytes(r), size, 1521);
    return r.done();
}

TableRules transmitRules(const TableDefinition &def, qint32 size) {
    Rules r(def, 1616);
    r.range("Priority", 0, 7, 1617).notEmpty("DataPage", 1618).range("PGN", 0, 0x1FFFF, 1619);
    // The upper limit for the length is the data area itself, so it follows the size read at load.
    r.range("SA", 0, 255, 1620).range("TP_NumByte", 1, size, 1621, true);
    const int numByte = r.col("TP_NumByte");
    // Unlike the receive table, the length cell alone decides what a row takes up; a row loaded
    // without a length counts 8.
    r.total([numByte](const EditorTable &t, int row) -> qint64 { return cellNumber(t, numByte, row); }, size, 1622);
    // Send_Timer matters only when On_Timer is ticked; other rows may hold any text there, or
    // none.
    r.when(r.ticked("On_Timer"), [](Rules &in) { in.range("Send_Timer", 1, 65535, 1623); });
    return r.done();
}

// The paste text must directly follow the copy text in the text table: copyRow 1527 makes pasteRow
// 1528.
EditorDeclaration j1939(int block, int copyRow, int deleteConfirm) {
    EditorDeclaration d;
    d.clientSize = QSize(800, 337);
    d.texts = blockTexts(block, true, false, deleteConfirm);
    d.texts.copyRow = copyRow;
    d.texts.pasteRow = copyRow + 1;
    d.insertDelete = true;
    d.copyPaste = true;
    d.enterAndDoubleClick = true;
    // These two keep the language of start-up.
    d.relabel = false;
    return d;
}

} // namespace

EditorDeclaration receiveJ1939() {
    EditorDeclaration d = j1939(1500, 1527, 1522);
    d.windowClass = QStringLiteral("TFReceiveJ1939");
    d.objectName = QStringLiteral("FReceiveJ1939");
    d.buttonHints = {{QStringLiteral("Btn_CopyRow"), 1533}, {QStringLiteral("Btn_PasteRow"), 1534}};
    d.format = receiveFormat();
    d.fileName = QStringLiteral("Receive_J1939.xml");
    d.dataAreas = {{DataAreaElements::NumByteIn, kDefaultSize}};
    d.rules = [](const EditorFormat &format, const QList<qint32> &sizes) {
        return QList<TableRules>{receiveRules(format.tables.at(0), sizes.value(0, kDefaultSize))};
    };
    d.button = {QStringLiteral("Btn_J1939_Rec_Frame"), 44, 46};
    return d;
}

EditorDeclaration transmitJ1939() {
    EditorDeclaration d = j1939(1600, 1626, 1624);
    d.windowClass = QStringLiteral("TFTransmitJ1939");
    d.objectName = QStringLiteral("FTransmitJ1939");
    d.buttonHints = {{QStringLiteral("Btn_OK"), 1628},      {QStringLiteral("Btn_Cancel"), 1629},
                     {QStringLiteral("Btn_DelRow"), 1630},  {QStringLiteral("Btn_InsRow"), 1631},
                     {QStringLiteral("Btn_CopyRow"), 1632}, {QStringLiteral("Btn_PasteRow"), 1633}};
    d.format = transmitFormat();
    d.fileName = QStringLiteral("Transmit_J1939.xml");
    d.dataAreas = {{DataAreaElements::NumByteOut, kDefaultSize}};
    d.rules = [](const EditorFormat &format, const QList<qint32> &sizes) {
        return QList<TableRules>{transmitRules(format.tables.at(0), sizes.value(0, kDefaultSize))};
    };
    d.button = {QStringLiteral("Btn_J1939_Send_Frame"), 45, 47};
    return d;
}

} // namespace EditorGroups
