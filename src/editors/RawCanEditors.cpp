#include "editors/EditorGroups.h"

#include "editors/DataAreas.h"
#include "editors/EditorColumns.h"
#include "editors/RawCan.h"

namespace RawCan {

namespace {

using Columns::list;
using Columns::text;

constexpr int kRows = 500;
constexpr qint64 kMaxTime = 10000000;
constexpr qint64 kMaxStandardId = 0x7FF;
constexpr qint64 kMaxExtendedId = 0x1FFFFFFF;

// Compared with the upper-cased cell, so it must be the capital form of the first entry of
// frameTypes(); if the two drift apart, standard frames are checked against the extended bound.
const QString kStandardType = QStringLiteral("2.0A (11 BITS)");

QStringList frameTypes() {
    return {QStringLiteral("2.0A (11 bits)"), QStringLiteral("2.0B (29 bits)")};
}

QStringList sendTypes() {
    return {QStringLiteral("On Data Change"), QStringLiteral("On Timer")};
}

// Base text index of a frame list. Headers, the error prefix and the check messages are all
// offsets from it.
int block(Direction d) {
    return d == Direction::Receive ? 1900 : 2100;
}

TableDefinition frameTable(Direction d) {
    const int b = block(d);
    TableDefinition t;
    t.gridName = QStringLiteral("sga");
    t.numberHeader = b + 6;
    t.rows = kRows;
    t.keyColumn = 1;
    // A Cob-ID of blanks still makes the row used, and then fails its check.
    t.trimKey = false;
    // The directions differ in the fourth column: received frames have a time-out, sent ones a
    // send type followed by a timer. That extra column moves every later text index up by one.
    if (d == Direction::Receive) {
        t.section = QStringLiteral("Receive_Frames");
        t.columns = {text(b + 7, "Cob_Id", 100), list(b + 8, "Type", 120, frameTypes()), text(b + 9, "Dimension", 80),
                     text(b + 10, "TimeOut", 80), text(b + 11, "Mnemonic", 300)};
    } else {
        t.section = QStringLiteral("Send_Frames");
        t.columns = {text(b + 7, "Cob_Id", 100),     list(b + 8, "Type", 120, frameTypes()),
                     text(b + 9, "Dimension", 80),   list(b + 10, "Send_Type", 120, sendTypes()),
                     text(b + 11, "Timer_Send", 80), text(b + 12, "Mnemonic", 220)};
    }
    return t;
}

// The Cob-ID bound follows the Type; a negative or unreadable Cob-ID fails either.
CellCheck cobIdCheck(int cobId, int type, int standardMessage, int extendedMessage) {
    // A value of 2048 is one above 0x7FF: it fails for "2.0A (11 bits)" and passes for "2.0B (29
    // bits)". Any type other than the standard one gets the extended bound, and the message
    // follows the same choice.
    return [=](const EditorTable &t, int row, CheckState &) -> std::optional<CheckFailure> {
        const bool standard = t.cell(type, row).trimmed().toUpper() == kStandardType;
        const qint64 id = cellNumber(t, cobId, row);
        const qint64 max = standard ? kMaxStandardId : kMaxExtendedId;
        if (id >= 0 && id <= max)
            return std::nullopt;
        return CheckFailure{standard ? standardMessage : extendedMessage, {}};
    };
}

} // namespace

EditorFormat frameFormat(Direction d) {
    EditorFormat f;
    f.root =
        d == Direction::Receive ? QStringLiteral("PROFINET_to_Receive_CAN") : QStringLiteral("PROFINET_to_Send_CAN");
    f.versionComment = QStringLiteral("SW_VERSION = 1.100");
    f.tables.append(frameTable(d));
    return f;
}

TableRules frameRules(Direction d, const EditorFormat &format) {
    const int b = block(d);
    // The prefix comes right after the last column header: headers end at b + 11 for receive and b
    // + 12 for send.
    Rules r(format.tables.at(0), b + (d == Direction::Receive ? 12 : 13));
    // For receive the prefix is 1912 and the messages run from 1913 to 1917; for send it is 2113
    // and they run from 2114 to 2118. done() returns a copy, so calling it before any check is
    // added is harmless.
    const int m = r.done().prefix + 1; // the messages follow the prefix
    // Runs before the Cob-ID check, which would otherwise judge a row with a blank Type as an
    // extended frame.
    r.notBlank("Type", m);
    r.add(cobIdCheck(r.col("Cob_Id"), r.col("Type"), m + 1, m + 2), "Cob_Id");
    r.range("Dimension", 1, 8, m + 3);
    // Send_Type is not consulted, so Timer_Send must hold a number in range even on rows sent on
    // data change.
    r.range(d == Direction::Receive ? "TimeOut" : "Timer_Send", 0, kMaxTime, m + 4);
    return r.done();
}

// Meaningful for declarations made by byteMap(), the one builder here that sets this field.
Direction byteMapDirection(const EditorDeclaration &declaration) {
    return declaration.byteMapFrames;
}

} // namespace RawCan

namespace EditorGroups {

namespace {

using RawCan::Direction;

EditorDeclaration frameList(Direction d) {
    // Must equal block() for the same direction, because the format and the checks count their
    // texts from there.
    const int b = d == Direction::Receive ? 1900 : 2100;
    EditorDeclaration decl;
    decl.clientSize = QSize(759, 337);
    // Index b + 18 or b + 19 is the one right after the last check message, 1918 for receive and
    // 2119 for send. Adding a check to frameRules() would collide with it.
    decl.texts = blockTexts(b, true, false, b + (d == Direction::Receive ? 18 : 19));
    decl.insertDelete = true;
    decl.format = RawCan::frameFormat(d);
    // The sizes are ignored: a frame list declares no data areas and has no check on total bytes.
    decl.rules = [d](const EditorFormat &format, const QList<qint32> &) {
        return QList<TableRules>{RawCan::frameRules(d, format)};
    };
    decl.relabel = true;
    return decl;
}

// The byte maps: the frame's title panel and OK/Cancel around the byte-map body.
EditorDeclaration byteMap(int b, Direction d) {
    // Both byte maps use this; the callers add only names, path, file and button.
    EditorDeclaration decl;
    decl.body = EditorBodyKind::ByteMap;
    decl.byteMapFrames = d;
    // The received frames' bytes go to the input area, the sent ones come from the output area.
    decl.dataAreas = {d == Direction::Receive ? DataArea{DataAreaElements::NumByteIn, 496}
                                              : DataArea{DataAreaElements::NumByteOut, 500}};
    decl.clientSize = QSize(654, 508);
    decl.fixedSize = true;
    decl.texts = blockTexts(b);
    decl.relabel = true;
    return decl;
}

} // namespace

EditorDeclaration canReceiveFrames() {
    EditorDeclaration d = frameList(Direction::Receive);
    d.windowClass = QStringLiteral("TFCAN_Rec_Frames");
    d.objectName = QStringLiteral("FCAN_Rec_Frames");
    d.fileName = QStringLiteral("Receive_Frame.xml");
    d.button = {QStringLiteral("Btn_CAN_Rec_Frame"), 48, 52};
    return d;
}

EditorDeclaration receiveInfo() {
    EditorDeclaration d = byteMap(2000, Direction::Receive);
    d.windowClass = QStringLiteral("TF_Rec_Info");
    d.objectName = QStringLiteral("F_Rec_Info");
    d.fileName = QStringLiteral("Receive_Info.xml");
    d.button = {QStringLiteral("Btn_CAN_Rec_Info"), 49, 53};
    return d;
}

EditorDeclaration canSendFrames() {
    EditorDeclaration d = frameList(Direction::Send);
    d.windowClass = QStringLiteral("TFCAN_Send_Frame");
    d.objectName = QStringLiteral("FCAN_Send_Frame");
    d.fileName = QStringLiteral("Send_Frame.xml");
    d.button = {QStringLiteral("Btn_CAN_Send_Frame"), 50, 54};
    return d;
}

EditorDeclaration sendInfo() {
    EditorDeclaration d = byteMap(2200, Direction::Send);
    d.windowClass = QStringLiteral("TF_Sen_Info");
    d.objectName = QStringLiteral("F_Sen_Info");
    d.fileName = QStringLiteral("Send_Info.xml");
    d.button = {QStringLiteral("Btn_CAN_Send_Info"), 51, 55};
    return d;
}

} // namespace EditorGroups
