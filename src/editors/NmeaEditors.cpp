#include "editors/EditorGroups.h"

#include "editors/DataAreas.h"
#include "editors/EditorColumns.h"
#include "editors/PgnFrameTables.h"

namespace EditorGroups {

namespace {

using Columns::check;
using Columns::list;
using Columns::text;

constexpr qint32 kDefaultSize = 500;
constexpr int kRows = 62;
// For received rows this bounds both TP_Start and TP_Start + TP_NByte; for transmitted Transport
// Protocol rows the data-area size bounds the count instead.
constexpr qint64 kTransportMax = 1785;
constexpr qint64 kFastPacketMax = 223;
constexpr qint64 kPlainFrameBytes = 8;

EditorFormat nmeaFormat(const char *root, int numberHeader, int keyColumn, QList<EditorColumn> columns) {
    return PgnFrameTables::format(QLatin1String(root), numberHeader, keyColumn, kRows, std::move(columns));
}

// The key column is 1, the PGN: grid columns count from 1. The key decides whether a row counts as
// used.
EditorFormat receiveFormat() {
    return nmeaFormat("Receive_NMEA_2000", 706, 1,
                      {text(707, "PGN", 70), text(708, "SA", 95), check(709, "TP", 110, true),
                       check(710, "FP", 80, true), text(711, "TP_Start", 70), text(712, "TP_NByte", 60),
                       check(713, "Delete", 80, true), text(714, "Mnemonic", 180)});
}

// Priority stands first here, so the PGN key moves to column 2.
EditorFormat transmitFormat() {
    return nmeaFormat("Transmit_NMEA_2000", 806, 2,
                      {text(807, "Priority", 55), text(808, "PGN", 65), text(809, "SA", 95),
                       check(810, "TP", 110, true), check(811, "FP", 75, true), text(812, "TP_NByte", 65),
                       list(813, "T_Type", 110, {QStringLiteral("On Data Change"), QStringLiteral("On Timer")}),
                       text(814, "SendTimer", 70), text(815, "Mnemonic", 120)});
}

// Fixes the two column names for receiveRules(). With max 223, a start of 200 takes a count of 23
// but not 24; a negative or unreadable count fails too. The failure points at TP_NByte.
Rules &addStartPlusCount(Rules &r, qint64 max, int message) {
    return PgnFrameTables::startPlusCount(r, QStringLiteral("TP_Start"), QStringLiteral("TP_NByte"), max, message);
}

// A row takes its byte count from column TP_NByte when Transport Protocol or
// Fast Packet is ticked, otherwise one plain frame of 8 bytes.
RowBytes rowBytes(const Rules &r) {
    // Columns are resolved now and copied into the lambda, which outlives r: the checks run after
    // the Rules object is gone.
    const RowPredicate tp = r.ticked("TP");
    const RowPredicate fp = r.ticked("FP");
    const int count = r.col("TP_NByte");
    return [=](const EditorTable &t, int row) -> qint64 {
        if (tp(t, row) || fp(t, row))
            return cellNumber(t, count, row);
        return kPlainFrameBytes;
    };
}

// With both boxes ticked, Transport Protocol wins: the row is held to the Transport Protocol
// bounds, and the lower Fast Packet limit does not apply.
RowPredicate fastPacketOnly(const Rules &r) {
    const RowPredicate tp = r.ticked("TP");
    const RowPredicate fp = r.ticked("FP");
    return [=](const EditorTable &t, int row) { return !tp(t, row) && fp(t, row); };
}

TableRules receiveRules(const TableDefinition &def, qint32 size) {
    Rules r(def, 715);
    r.range("PGN", 0, 0x1FFFF, 716).range("SA", 0, 255, 717);
    r.when(r.ticked("TP"), [](Rules &in) {
        in.range("TP_Start", 0, kTransportMax, 718);
        addStartPlusCount(in, kTransportMax, 719);
    });
    r.when(fastPacketOnly(r), [](Rules &in) {
        in.range("TP_Start", 0, kFastPacketMax, 720);
        addStartPlusCount(in, kFastPacketMax, 721);
    });
    // Must stay behind the count checks. An unreadable TP_NByte reads as -1 and would lower the
    // total, but validation has already ended at that row. With size 500, 62 plain rows take 62 *
    // 8 = 496 bytes and fit; if one of them takes 13 bytes instead, the sum is 501 and fails.
    r.total(rowBytes(r), size, 722);
    return r.done();
}

TableRules transmitRules(const TableDefinition &def, qint32 size) {
    Rules r(def, 816);
    r.range("Priority", 0, 7, 817).range("PGN", 0, 0x1FFFF, 818).range("SA", 0, 239, 819);
    // The message ends with the limit, since size comes from the data area and is not fixed like
    // the Fast Packet limit.
    r.when(r.ticked("TP"), [size](Rules &in) { in.range("TP_NByte", 0, size, 820, true); });
    r.when(fastPacketOnly(r), [](Rules &in) { in.range("TP_NByte", 0, kFastPacketMax, 821); });
    r.total(rowBytes(r), size, 822);
    // The texts must be in capitals: the cell is upper-cased before the comparison, the list is
    // not.
    r.oneOfTexts("T_Type", {QStringLiteral("ON DATA CHANGE"), QStringLiteral("ON TIMER")}, 823);
    // SendTimer is checked only on timer rows; on the others any content passes, even an empty
    // cell.
    r.when(r.textIs("T_Type", QStringLiteral("ON TIMER")), [](Rules &in) { in.range("SendTimer", 1, 65535, 824); });
    return r.done();
}

// What both editors share. It sets texts as a whole, so the callers set deleteConfirm afterwards.
EditorDeclaration nmea(int block) {
    EditorDeclaration d;
    d.clientSize = QSize(810, 337);
    d.texts = blockTexts(block, true);
    d.insertDelete = true;
    d.relabel = true;
    return d;
}

} // namespace

EditorDeclaration receiveNmea() {
    EditorDeclaration d = nmea(700);
    d.windowClass = QStringLiteral("TFReceiveNMEA");
    d.objectName = QStringLiteral("FReceiveNMEA");
    d.texts.deleteConfirm = 723;
    d.format = receiveFormat();
    d.fileName = QStringLiteral("Receive_NMEA_2000.xml");
    d.dataAreas = {{DataAreaElements::NbInput, kDefaultSize}};
    d.rules = [](const EditorFormat &format, const QList<qint32> &sizes) {
        return QList<TableRules>{receiveRules(format.tables.at(0), sizes.value(0, kDefaultSize))};
    };
    d.button = {QStringLiteral("Btn_Receive_NMEA"), 22, 36};
    return d;
}

EditorDeclaration transmitNmea() {
    EditorDeclaration d = nmea(800);
    d.windowClass = QStringLiteral("TFTransmitNMEA");
    d.objectName = QStringLiteral("FTransmitNMEA");
    d.texts.deleteConfirm = 825;
    d.format = transmitFormat();
    d.fileName = QStringLiteral("Transmit_NMEA_2000.xml");
    d.dataAreas = {{DataAreaElements::NbOutput, kDefaultSize}};
    d.rules = [](const EditorFormat &format, const QList<qint32> &sizes) {
        return QList<TableRules>{transmitRules(format.tables.at(0), sizes.value(0, kDefaultSize))};
    };
    d.button = {QStringLiteral("Btn_Transmit_NMEA"), 23, 37};
    return d;
}

} // namespace EditorGroups
