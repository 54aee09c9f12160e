/*
 * Checks the NMEA 2000 receive and transmit editors without a window, working directly on their
 * declarations and on EditorFile. The row tests start from a row that passes, change single cells,
 * and compare the first failure found with the expected one, which pins both the limits and the
 * order of the checks. The file tests load bytes into a table and write them back, covering exact
 * round trips, defaults for absent attributes and the row limit. The last test pins the
 * declaration values that the others depend on, such as the key columns and data areas.
 */
#include "DeclarationCases.h"
#include "EditorFixtures.h"
#include "editors/EditorGroups.h"

#include <gtest/gtest.h>

namespace {

// Rows that pass every check; cases change single cells of them.
// Receive: PGN, SA, TP, FP, TP_Start, TP_NByte, Delete, Mnemonic.
const QStringList kReceive{"0x1F805", "1", "N", "N", "", "", "N", "gnss"};
// Transmit: Priority, PGN, SA, TP, FP, TP_NByte, T_Type, SendTimer, Mnemonic.
const QStringList kTransmit{"3", "0x1F805", "1", "N", "N", "", "On Data Change", "", "gnss"};

// Cells are given as column and text with columns counted from 1, so {1, ...} changes the PGN and
// {6, ...} the byte count.
QStringList receive(const QList<std::pair<int, QString>> &cells) {
    return withCells(kReceive, cells);
}

// Priority comes first here, which moves the PGN to column 2 and SA to column 3. A cell list
// written for receive() therefore does not fit this one.
QStringList transmit(const QList<std::pair<int, QString>> &cells) {
    return withCells(kTransmit, cells);
}

// Each case gives a name, the rows, the size of the data area and the expected failure, with
// nullopt for a pass. The arguments of fail are the prefix text, the row, the message and an
// optional size to insert. Prefix -1 marks a failure of the running total, whose message names no
// row, although the row at which the total was exceeded is still compared.
TEST(NmeaReceiveChecks, CasesInTheOrderOfTheChecks) {
    // A plain row counts 8 bytes, so 62 rows take 496; with an area of 495, row 61 still fits at
    // 488 and row 62 fails. A ticked TP row counts its own bytes: 493 + 8 = 501 exceeds 500 in row
    // 2. Start plus count may reach 1785 for TP (1780 + 5) and 223 for FP (200 + 23). A count of
    // 2147483647 must be refused, not wrapped to a negative sum. Used rows end at the first empty
    // key, so a bad SA behind it goes unnoticed.
    const QList<RowsCase> cases = {
        {"62 plain rows fill 496", repeated(kReceive, 62), 496, std::nullopt},
        {"62 plain rows overflow 495", repeated(kReceive, 62), 495, fail(-1, 62, 722, "495")},
        {"plain row ignores its count", {receive({{6, "400"}})}, 8, std::nullopt},
        {"TP start 1780 with 5", {receive({{3, "Y"}, {5, "1780"}, {6, "5"}})}, 500, std::nullopt},
        {"TP start 1780 with 6", {receive({{3, "Y"}, {5, "1780"}, {6, "6"}})}, 500, fail(715, 1, 719)},
        {"TP start 1786", {receive({{3, "Y"}, {5, "1786"}, {6, "0"}})}, 500, fail(715, 1, 718)},
        {"TP count negative", {receive({{3, "Y"}, {5, "0"}, {6, "-1"}})}, 500, fail(715, 1, 719)},
        {"TP count near the integer limit does not wrap",
         {receive({{3, "Y"}, {5, "1785"}, {6, "2147483647"}})},
         500,
         fail(715, 1, 719)},
        {"TP count adds to the total",
         {receive({{3, "Y"}, {5, "0"}, {6, "493"}}), kReceive},
         500,
         fail(-1, 2, 722, "500")},
        {"FP start 224", {receive({{4, "Y"}, {5, "224"}, {6, "0"}})}, 500, fail(715, 1, 720)},
        {"FP start 200 with 24", {receive({{4, "Y"}, {5, "200"}, {6, "24"}})}, 500, fail(715, 1, 721)},
        {"FP start 200 with 23", {receive({{4, "Y"}, {5, "200"}, {6, "23"}})}, 500, std::nullopt},
        {"both boxes take the TP limits", {receive({{3, "Y"}, {4, "Y"}, {5, "1780"}, {6, "5"}})}, 500, std::nullopt},
        {"lower-case y is not ticked", {receive({{3, "y"}, {5, "1780"}, {6, "6"}})}, 500, std::nullopt},
        {"key of one blank is used", {receive({{1, " "}})}, 500, fail(715, 1, 716)},
        {"PGN 0x20000", {receive({{1, "0x20000"}})}, 500, fail(715, 1, 716)},
        {"SA 256", {receive({{2, "256"}})}, 500, fail(715, 1, 717)},
        {"number with a trailing blank", {receive({{2, "1 "}})}, 500, fail(715, 1, 717)},
        {"empty key ends the used rows",
         {kReceive, receive({{1, ""}, {2, "999"}}), receive({{2, "999"}})},
         500,
         std::nullopt},
        // Two faults in one row: the check that comes first must win.
        {"PGN before SA", {receive({{1, "0x20000"}, {2, "256"}})}, 500, fail(715, 1, 716)},
        {"SA before TP start", {receive({{2, "256"}, {3, "Y"}, {5, "1786"}, {6, "0"}})}, 500, fail(715, 1, 717)},
        {"TP start before TP count", {receive({{3, "Y"}, {5, "1786"}, {6, "-1"}})}, 500, fail(715, 1, 718)},
        {"FP start before FP count", {receive({{4, "Y"}, {5, "224"}, {6, "-1"}})}, 500, fail(715, 1, 720)},
        {"row checks before the total",
         [] {
             QList<QStringList> rows = repeated(kReceive, 62);
             // Row 62 now has two faults, a bad SA and a total of 496 against 495. Expecting 717
             // shows that the checks of a row run before its bytes are added to the total.
             rows.last() = receive({{2, "256"}});
             return rows;
         }(),
         495, fail(715, 62, 717)},
    };
    const EditorDeclaration d = EditorGroups::receiveNmea();
    expectCases(d, cases);
}

TEST(NmeaTransmitChecks, CasesInTheOrderOfTheChecks) {
    // One row that takes the whole area of 500. It passes alone, and a plain row after it brings
    // the total to 508.
    const QStringList fullArea = transmit({{4, "Y"}, {6, "500"}});
    // The TP count is bounded by the area size, so message 820 carries that size, while the FP
    // count ends at 223 whatever the area. The total is checked after the count but before the
    // type: an overflowing row with an empty type reports 822, not 823. The timer matters for the
    // timer type alone, which is why the plain row passes with an empty SendTimer. SA already
    // fails at 240 here, while the receive table is tested at 256.
    const QList<RowsCase> cases = {
        {"TP count equal to the area", {fullArea}, 500, std::nullopt},
        {"one more row overflows", {fullArea, kTransmit}, 500, fail(-1, 2, 822, "500")},
        {"TP count beyond the area", {transmit({{4, "Y"}, {6, "501"}})}, 500, fail(816, 1, 820, "500")},
        {"FP count 224", {transmit({{5, "Y"}, {6, "224"}})}, 500, fail(816, 1, 821)},
        {"both boxes take the TP bound", {transmit({{4, "Y"}, {5, "Y"}, {6, "300"}})}, 500, std::nullopt},
        {"62 plain rows overflow 495", repeated(kTransmit, 62), 495, fail(-1, 62, 822, "495")},
        {"priority 8", {transmit({{1, "8"}})}, 500, fail(816, 1, 817)},
        {"SA 240", {transmit({{3, "240"}})}, 500, fail(816, 1, 819)},
        {"key of one blank is used", {transmit({{2, " "}})}, 500, fail(816, 1, 818)},
        {"empty type", {transmit({{7, ""}})}, 500, fail(816, 1, 823)},
        {"type trimmed and upper-cased", {transmit({{7, " on timer "}, {8, "65535"}})}, 500, std::nullopt},
        {"timer type with empty timer", {transmit({{7, "On Timer"}})}, 500, fail(816, 1, 824)},
        {"timer 65536", {transmit({{7, "On Timer"}, {8, "65536"}})}, 500, fail(816, 1, 824)},
        {"total before the type", {fullArea, transmit({{7, ""}})}, 500, fail(-1, 2, 822, "500")},
        // Two faults in one row: the check that comes first must win.
        {"priority before PGN", {transmit({{1, "8"}, {2, "0x20000"}})}, 500, fail(816, 1, 817)},
        {"PGN before SA", {transmit({{2, "0x20000"}, {3, "240"}})}, 500, fail(816, 1, 818)},
        {"SA before count", {transmit({{3, "240"}, {4, "Y"}, {6, "501"}})}, 500, fail(816, 1, 819)},
        {"count before type", {transmit({{4, "Y"}, {6, "501"}, {7, ""}})}, 500, fail(816, 1, 820, "500")},
        {"FP count before timer", {transmit({{5, "Y"}, {6, "224"}, {7, "On Timer"}})}, 500, fail(816, 1, 821)},
    };
    const EditorDeclaration d = EditorGroups::transmitNmea();
    expectCases(d, cases);
}

TEST(NmeaChecks, MessagesShowTheSizeBare) {
    UComon state{QString()};
    loadDefaultTexts(state);
    // Row 62 does not appear in the text, because prefix -1 adds no row part. With prefix 816
    // below, row 3 is named.
    EXPECT_EQ(failureText(state, fail(-1, 62, 722, "495")), "Error!! Too many bytes of data, the max number is 495");
    EXPECT_EQ(failureText(state, fail(816, 3, 820, "500")), "Error in row 3!! Num Byte must be between 0 and 500");
}

TEST(NmeaFiles, RoundTripIsByteExact) {
    // Holds what a careless load or save would alter: blanks around numbers, an empty TP that must
    // not turn into "N", and a Mnemonic with escaped characters.
    const QByteArray receiveBytes = "<Receive_NMEA_2000>"
                                    "<row PGN=\" 0x1F805\" SA=\"1 \" TP=\"Y\" FP=\"\" TP_Start=\"0\" TP_NByte=\"8\" "
                                    "Delete=\"N\" Mnemonic=\"a &amp; &lt;b&gt;\"/>"
                                    "<row PGN=\"1\" SA=\"2\" TP=\"N\" FP=\"Y\" TP_Start=\"\" TP_NByte=\"\" "
                                    "Delete=\"Y\" Mnemonic=\"\"/></Receive_NMEA_2000>";
    const QByteArray transmitBytes = "<Transmit_NMEA_2000>"
                                     "<row Priority=\"3\" PGN=\"0x1F805\" SA=\"1\" TP=\"N\" FP=\"N\" TP_NByte=\"\" "
                                     "T_Type=\"On Timer\" SendTimer=\"100\" Mnemonic=\"m\"/></Transmit_NMEA_2000>";
    const std::pair<EditorDeclaration, QByteArray> cases[] = {{EditorGroups::receiveNmea(), receiveBytes},
                                                              {EditorGroups::transmitNmea(), transmitBytes}};
    for (const auto &[d, bytes] : cases) {
        // A fresh file object for each declaration, since the format fixes the tables and
        // attributes it can hold.
        EditorFile file(d.format);
        file.loadBytes(bytes, d.fileName);
        EXPECT_EQ(file.toBytes(), bytes) << d.windowClass.toStdString();
    }
}

TEST(NmeaFiles, EveryAttributeOptionalAndAtMost62Rows) {
    // The first row has no attributes and 70 numbered ones follow, 71 in all against a limit of
    // 62.
    QByteArray bytes = "<Receive_NMEA_2000><row/>";
    for (int i = 0; i < 70; ++i)
        bytes += "<row PGN=\"" + QByteArray::number(i) + "\"/>";
    bytes += "</Receive_NMEA_2000>";
    EditorFile file(EditorGroups::receiveNmea().format);
    file.loadBytes(bytes, "Receive_NMEA_2000.xml");
    const EditorTable &t = file.table(0);
    // Absent tick columns become "N" and other absent attributes an empty text, without an error.
    EXPECT_EQ(t.rowTexts(1), (QStringList{"", "", "N", "N", "", "", "N", ""}));
    // Row 1 is the bare one, so row n holds the number n - 2, and the last row kept holds 60. The
    // rows beyond it are dropped silently.
    EXPECT_EQ(t.cell(1, 62), "60");
    // The empty PGN of the first row leaves no used row to save.
    EXPECT_EQ(file.toBytes(), "<Receive_NMEA_2000/>");

    EditorFile transmitFile(EditorGroups::transmitNmea().format);
    transmitFile.loadBytes("<Transmit_NMEA_2000><row PGN=\"5\"/></Transmit_NMEA_2000>", "t.xml");
    // T_Type has no default of its own. It stays empty, which the row checks refuse with 823 once
    // the earlier checks pass.
    EXPECT_EQ(transmitFile.table(0).rowTexts(1), (QStringList{"", "5", "", "N", "N", "", "", "", ""}));
}

TEST(NmeaDeclarations, DataAreasAndKeys) {
    const EditorDeclaration r = EditorGroups::receiveNmea();
    const EditorDeclaration t = EditorGroups::transmitNmea();
    // Asserted, not just expected, because at(0) below needs an entry.
    ASSERT_EQ(r.dataAreas.size(), 1);
    EXPECT_EQ(r.dataAreas.at(0).element, "EtherNetIP_NB_Input");
    EXPECT_EQ(t.dataAreas.at(0).element, "EtherNetIP_NB_Output");
    EXPECT_EQ(r.dataAreas.at(0).fallback, 500);
    // The key column decides which rows count as used. It is the PGN in both tables, at column 1
    // here and at column 2 in the transmit table because of Priority.
    EXPECT_EQ(r.format.tables.at(0).keyColumn, 1);
    EXPECT_EQ(t.format.tables.at(0).keyColumn, 2);
    EXPECT_TRUE(r.relabel && t.relabel && r.insertDelete && !r.copyPaste && !t.enterAndDoubleClick);
}

} // namespace
