/*
 * Tests the J1939 receive and transmit editors through their declarations: row checks, message
 * texts, file format and column settings. The check tests start from a valid row, change single
 * cells and compare the first failure with the expected one for a given data-area size. Cases with
 * two faults in one row fix the order of the checks. The file tests load bytes into an EditorFile
 * and look at its cells or at the bytes it writes back.
 */
#include "DeclarationCases.h"
#include "EditorFixtures.h"
#include "editors/EditorGroups.h"

#include <gtest/gtest.h>

namespace {

// Rows that pass every check; cases change single cells of them.
// Receive: DataPage, PGN, SA, TP, TP_Start, TP_NByte, Delete, Mnemonic.
const QStringList kReceive{"0", "0xFEF1", "1", "N", "", "", "N", "speed"};
// Transmit: Priority, DataPage, PGN, SA, TP_NumByte, On_Request, On_Data_Change, On_Timer, Send_Timer, Mnemonic.
const QStringList kTransmit{"3", "0", "0xFEF1", "1", "8", "N", "Y", "N", "", "speed"};

// Column numbers count from 1, so {2, "0x10000"} replaces the PGN and leaves the other cells
// valid.
QStringList receive(const QList<std::pair<int, QString>> &cells) {
    return withCells(kReceive, cells);
}

QStringList transmit(const QList<std::pair<int, QString>> &cells) {
    return withCells(kTransmit, cells);
}

// Each case holds a name, the rows, the data-area size and the expected failure. A failure gives
// prefix, row, message and an optional bound; prefix -1 marks the overflow of the whole area,
// whose bound is the area size.
TEST(J1939ReceiveChecks, CasesInTheOrderOfTheChecks) {
    // Start 1 and count 7 take 7 bytes in place of the 8 of a plain row, so two such rows need 14
    // bytes: they fit an area of 14 and overflow 13.
    const QStringList part = receive({{5, "1"}, {6, "7"}}); // captures 7 bytes of its frame
    // A plain row takes 8 bytes: 62 rows give 496, and with 495 the overflow appears at row 62,
    // since 61 rows need only 488. For a frame part, start plus count may reach 8 (7 + 1) but not
    // 9 (4 + 5). For a TP row 0 + 1785 passes and 1780 + 6 = 1786 fails. A count of 2147483647
    // added to start 1785 exceeds a 32-bit integer, and must still be refused and not wrap to a
    // negative sum.
    const QList<RowsCase> cases = {
        {"62 plain rows fill 496", repeated(kReceive, 62), 496, std::nullopt},
        {"62 plain rows overflow 495", repeated(kReceive, 62), 495, fail(-1, 62, 1521, "495")},
        {"empty data page", {receive({{1, ""}})}, 496, fail(1515, 1, 1516)},
        {"PGN 0x10000", {receive({{2, "0x10000"}})}, 496, fail(1515, 1, 1517)},
        {"key of one blank is used", {receive({{2, " "}})}, 496, fail(1515, 1, 1517)},
        {"SA 240", {receive({{3, "240"}})}, 496, fail(1515, 1, 1518)},
        {"start without count", {receive({{5, "3"}})}, 496, fail(1515, 1, 1523)},
        {"count without start", {receive({{6, "3"}})}, 496, fail(1515, 1, 1523)},
        {"blanks count as empty", {receive({{5, "  "}, {6, " "}})}, 496, std::nullopt},
        {"start 0", {receive({{5, "0"}, {6, "1"}})}, 496, fail(1515, 1, 1524)},
        {"count 9", {receive({{5, "1"}, {6, "9"}})}, 496, fail(1515, 1, 1525)},
        {"start 4 count 5", {receive({{5, "4"}, {6, "5"}})}, 496, fail(1515, 1, 1526)},
        {"start 7 count 1", {receive({{5, "7"}, {6, "1"}})}, 496, std::nullopt},
        {"trimmed cells read as numbers", {receive({{5, " 7 "}, {6, "1 "}})}, 496, std::nullopt},
        {"a captured part counts its bytes", repeated(part, 2), 14, std::nullopt},
        {"a captured part does not add 8 more", repeated(part, 2), 13, fail(-1, 2, 1521, "13")},
        {"TP start 0 count 1785 in 1784",
         {receive({{4, "Y"}, {5, "0"}, {6, "1785"}})},
         1784,
         fail(-1, 1, 1521, "1784")},
        {"TP start 0 count 1785 in 1785", {receive({{4, "Y"}, {5, "0"}, {6, "1785"}})}, 1785, std::nullopt},
        {"TP start 1786", {receive({{4, "Y"}, {5, "1786"}, {6, "0"}})}, 2000, fail(1515, 1, 1519)},
        {"TP start 1780 count 6", {receive({{4, "Y"}, {5, "1780"}, {6, "6"}})}, 2000, fail(1515, 1, 1520)},
        {"TP count near the integer limit does not wrap",
         {receive({{4, "Y"}, {5, "1785"}, {6, "2147483647"}})},
         496,
         fail(1515, 1, 1520)},
        {"TP row skips the frame-part checks", {receive({{4, "Y"}, {5, "0"}, {6, "9"}})}, 496, std::nullopt},
        // Two faults in one row: the check that comes first must win.
        {"data page before PGN", {receive({{1, ""}, {2, "0x10000"}})}, 496, fail(1515, 1, 1516)},
        {"PGN before SA", {receive({{2, "0x10000"}, {3, "240"}})}, 496, fail(1515, 1, 1517)},
        {"SA before the frame part", {receive({{3, "240"}, {5, "3"}})}, 496, fail(1515, 1, 1518)},
        {"SA before TP start", {receive({{3, "240"}, {4, "Y"}, {5, "1786"}, {6, "0"}})}, 496, fail(1515, 1, 1518)},
        {"TP start before TP count", {receive({{4, "Y"}, {5, "1786"}, {6, "-1"}})}, 2000, fail(1515, 1, 1519)},
        {"start before count", {receive({{5, "0"}, {6, "9"}})}, 496, fail(1515, 1, 1524)},
        {"count before their sum", {receive({{5, "8"}, {6, "9"}})}, 496, fail(1515, 1, 1525)},
        {"row checks before the total",
         [] {
             // Row 62 has two faults: SA 240, and a total of 496 in an area of 495. Message 1518
             // is expected, because a row's own checks come before the running total.
             QList<QStringList> rows = repeated(kReceive, 62);
             rows.last() = receive({{3, "240"}});
             return rows;
         }(),
         495, fail(1515, 62, 1518)},
    };
    const EditorDeclaration d = EditorGroups::receiveJ1939();
    expectCases(d, cases);
}

// Transmit rows carry their byte count in TP_NumByte, so the total is the sum of that column and
// not a fixed 8 for each row.
TEST(J1939TransmitChecks, CasesInTheOrderOfTheChecks) {
    // A row of 496 bytes fills the area exactly; a further row of 8 gives 504 and fails at row 2.
    // The timer is checked only when On_Timer is Y: 0 then fails, while an empty timer passes with
    // N. The total comes before the timer check, so a second row with both faults reports 1622.
    // The byte-count failure 1621 names the area size as its bound.
    const QList<RowsCase> cases = {
        {"62 rows of 8 fill 496", repeated(kTransmit, 62), 496, std::nullopt},
        {"62 rows of 8 overflow 495", repeated(kTransmit, 62), 495, fail(-1, 62, 1622, "495")},
        {"priority 8", {transmit({{1, "8"}})}, 496, fail(1616, 1, 1617)},
        {"empty data page", {transmit({{2, ""}})}, 496, fail(1616, 1, 1618)},
        {"PGN 0x20000", {transmit({{3, "0x20000"}})}, 496, fail(1616, 1, 1619)},
        {"key of one blank is used", {transmit({{3, " "}})}, 496, fail(1616, 1, 1619)},
        {"SA 256", {transmit({{4, "256"}})}, 496, fail(1616, 1, 1620)},
        {"num byte 0", {transmit({{5, "0"}})}, 496, fail(1616, 1, 1621, "496")},
        {"num byte equal to the area", {transmit({{5, "496"}})}, 496, std::nullopt},
        {"one more row overflows", {transmit({{5, "496"}}), kTransmit}, 496, fail(-1, 2, 1622, "496")},
        {"on timer with timer 0", {transmit({{8, "Y"}, {9, "0"}})}, 496, fail(1616, 1, 1623)},
        {"on timer with timer 65535", {transmit({{8, "Y"}, {9, "65535"}})}, 496, std::nullopt},
        {"no timer with an empty timer", {transmit({{8, "N"}, {9, ""}})}, 496, std::nullopt},
        // Two faults in one row: the check that comes first must win.
        {"priority before data page", {transmit({{1, "8"}, {2, ""}})}, 496, fail(1616, 1, 1617)},
        {"data page before PGN", {transmit({{2, ""}, {3, "0x20000"}})}, 496, fail(1616, 1, 1618)},
        {"PGN before SA", {transmit({{3, "0x20000"}, {4, "256"}})}, 496, fail(1616, 1, 1619)},
        {"SA before num byte", {transmit({{4, "256"}, {5, "0"}})}, 496, fail(1616, 1, 1620)},
        {"num byte before timer", {transmit({{5, "0"}, {8, "Y"}, {9, "0"}})}, 496, fail(1616, 1, 1621, "496")},
        {"total before timer", {transmit({{5, "496"}}), transmit({{8, "Y"}, {9, "0"}})}, 496, fail(-1, 2, 1622, "496")},
    };
    const EditorDeclaration d = EditorGroups::transmitJ1939();
    expectCases(d, cases);
}

TEST(J1939Checks, BoundFollowsTheMessageDirectly) {
    UComon state{QString()};
    loadDefaultTexts(state);
    // The bound is appended with no separator, so a blank before it has to come from the message
    // text itself. With prefix -1 the row number is left out of the text.
    EXPECT_EQ(failureText(state, fail(1616, 4, 1621, "496")), "Error in row 4!! Num Byte must be between 1 and496");
    EXPECT_EQ(failureText(state, fail(-1, 2, 1521, "13")), "Error!! Too many bytes of data, the max number is 13");
}

TEST(J1939Files, RoundTripIsByteExact) {
    // The blanks around the numbers, the empty attributes and the escaped characters must all
    // survive loading and writing, along with the order of the attributes.
    const QByteArray receiveBytes = "<Receive_J1939>"
                                    "<row DataPage=\"0\" PGN=\" 0xFEF1\" SA=\"1 \" TP=\"Y\" TP_Start=\"0\" "
                                    "TP_NByte=\"8\" Delete=\"N\" Mnemonic=\"a &amp; &lt;b&gt;\"/>"
                                    "<row DataPage=\"1\" PGN=\"2\" SA=\"3\" TP=\"N\" TP_Start=\"\" TP_NByte=\"\" "
                                    "Delete=\"Y\" Mnemonic=\"\"/></Receive_J1939>";
    // The transmit file also has Receive_J1939 as its root element, and it must be written back
    // under that name.
    const QByteArray transmitBytes = "<Receive_J1939>"
                                     "<row Priority=\"3\" DataPage=\"0\" PGN=\"0xFEF1\" SA=\"1\" TP_NumByte=\"12\" "
                                     "On_Request=\"N\" On_Data_Change=\"Y\" On_Timer=\"Y\" Send_Timer=\"100\" "
                                     "Mnemonic=\"m\"/></Receive_J1939>";
    const std::pair<EditorDeclaration, QByteArray> cases[] = {{EditorGroups::receiveJ1939(), receiveBytes},
                                                              {EditorGroups::transmitJ1939(), transmitBytes}};
    for (const auto &[d, bytes] : cases) {
        EditorFile file(d.format);
        // Nothing is edited between loading and writing, so a difference in the bytes comes from
        // the reading or writing alone.
        file.loadBytes(bytes, d.fileName);
        EXPECT_EQ(file.toBytes(), bytes) << d.windowClass.toStdString();
    }
}

TEST(J1939Files, AbsentAttributes) {
    EditorFile receiveFile(EditorGroups::receiveJ1939().format);
    // With only PGN present, the check boxes TP and Delete read as N and the other columns stay
    // empty.
    receiveFile.loadBytes("<Receive_J1939><row PGN=\"5\"/></Receive_J1939>", "r.xml");
    EXPECT_EQ(receiveFile.table(0).rowTexts(1), (QStringList{"", "5", "", "N", "", "", "N", ""}));

    // An absent TP_NumByte and an empty one both read as 8, but a single blank is kept. The first
    // two rows cover the absent and the empty form.
    QByteArray bytes = "<Receive_J1939><row PGN=\"5\"/><row PGN=\"6\" TP_NumByte=\"\"/>";
    // These rows follow the two above, so i = 0 lands in row 3 and i = 59 in row 62, where the PGN
    // is checked below. The file holds 72 rows in all, and loading must cope with that number.
    for (int i = 0; i < 70; ++i)
        bytes += "<row PGN=\"" + QByteArray::number(i) + "\" TP_NumByte=\" \"/>";
    bytes += "</Receive_J1939>";
    EditorFile transmitFile(EditorGroups::transmitJ1939().format);
    transmitFile.loadBytes(bytes, "t.xml");
    const EditorTable &t = transmitFile.table(0);
    EXPECT_EQ(t.rowTexts(1), (QStringList{"", "", "5", "", "8", "N", "N", "N", "", ""}));
    EXPECT_EQ(t.cell(5, 2), "8");
    EXPECT_EQ(t.cell(5, 3), " "); // a blank is a text, kept as it is
    EXPECT_EQ(t.cell(3, 62), "59");
}

TEST(J1939Declarations, HintsButtonsAndAreas) {
    const EditorDeclaration r = EditorGroups::receiveJ1939();
    const EditorDeclaration t = EditorGroups::transmitJ1939();
    // The hints 1535 to 1542 span eight numbers for the eight receive columns, and 1634 to 1643
    // span ten for the transmit columns.
    EXPECT_EQ(r.format.tables.at(0).columns.first().hint, 1535);
    EXPECT_EQ(r.format.tables.at(0).columns.last().hint, 1542);
    EXPECT_EQ(t.format.tables.at(0).columns.first().hint, 1634);
    EXPECT_EQ(t.format.tables.at(0).columns.last().hint, 1643);
    // The size is asserted because the next line reads the first entry.
    ASSERT_EQ(r.buttonHints.size(), 2);
    EXPECT_EQ(r.buttonHints.at(0).button, "Btn_CopyRow");
    EXPECT_EQ(t.buttonHints.size(), 6);
    EXPECT_EQ(r.dataAreas.at(0).element, "Eth_NumByte_IN");
    EXPECT_EQ(t.dataAreas.at(0).element, "Eth_NumByte_OUT");
    EXPECT_EQ(t.dataAreas.at(0).fallback, 496);
    // Both key columns are the PGN, which stands second in a receive row and third in a transmit
    // row. A blank key ends the used rows, so a wrong number here would change which rows are
    // checked.
    EXPECT_EQ(r.format.tables.at(0).keyColumn, 2);
    EXPECT_EQ(t.format.tables.at(0).keyColumn, 3);
    EXPECT_TRUE(r.copyPaste && r.enterAndDoubleClick && !r.relabel && !t.relabel);
}

} // namespace
