/*
 * Checks the editors for raw CAN frames, received and sent, from their registered declarations and
 * without opening a window. Each row case changes cells of a passing row, places it in a table and
 * compares the first failure reported. Further tests cover the message texts, the declarations of
 * the two info windows, and the file format, where cell texts are kept as typed and an absent
 * attribute makes the load fail.
 */
#include "EditorFixtures.h"
#include "base/CqError.h"
#include "editors/EditorFile.h"
#include "editors/EditorRegistry.h"

#include <gtest/gtest.h>

namespace {

// An unknown class name ends the running test with an exception that names the class, instead of
// dereferencing a null pointer.
const EditorDeclaration &declaration(const char *windowClass) {
    const EditorDeclaration *d = EditorRegistry::find(QLatin1String(windowClass));
    if (!d)
        throw std::runtime_error(std::string("not registered: ") + windowClass);
    return *d;
}

// A row that passes every check of each list; cases change single cells.
const QStringList kReceive{"0x181", "2.0A (11 bits)", "8", "1000", "m"};
// Send_Type sits at column 4, so the time is column 5 here but column 4 in the receive row.
const QStringList kSend{"0x201", "2.0A (11 bits)", "8", "On Timer", "1000", "m"};

struct Case {
    const char *name;
    bool send;
    QList<std::pair<int, QString>> cells; // column, text
    std::optional<RowFailure> expected;
    // Left at 1 by most cases. The cases for row 500 set it to show that the checks reach that far
    // down.
    int row = 1;
};

// RowFailure stores the row before the message; here the row comes last so that it can be omitted.
// Swapping the two numbers in a call would still compile.
RowFailure fail(int prefix, int message, int row = 1) {
    return {prefix, row, message, {}};
}

std::optional<RowFailure> run(const Case &c) {
    const EditorDeclaration &d = declaration(c.send ? "TFCAN_Send_Frame" : "TFCAN_Rec_Frames");
    EditorFile file(d.format);
    // A copy of the passing row, which the case then alters. Columns in a case count from 1 and
    // the list from 0, hence the - 1.
    QStringList row = c.send ? kSend : kReceive;
    for (const auto &[col, text] : c.cells)
        row[col - 1] = text;
    // Every row up to the case's row is used; the earlier ones pass.
    for (int r = 1; r < c.row; ++r)
        file.table(0).setRowTexts(r, c.send ? kSend : kReceive);
    // Written after the rows above it, which have to be filled because a row behind an empty key
    // would not count as used.
    file.table(0).setRowTexts(c.row, row);
    return validateEditor(d, file, {});
}

TEST(RawCanFrames, ChecksInOrder) {
    const QString a = "2.0A (11 bits)";
    const QString b = "2.0B (29 bits)";
    // The type chooses the Cob-ID range: 11 bits end at 0x7FF (2047) and 29 bits at 0x1FFFFFFF,
    // each tested with the value just above. Text that is no number fails with the same range
    // message. 0xFFFFFFFF is taken as a signed 32-bit value, so it is -1 and falls below the
    // range. A blank type is reported before a bad Cob-ID, since without a type there is no range
    // to choose.
    const Case cases[] = {
        {"valid receive row", false, {}, std::nullopt},
        {"valid send row", true, {}, std::nullopt},
        {"0x7FF with 2.0A", false, {{1, "0x7FF"}, {2, a}}, std::nullopt},
        {"0x800 with 2.0A", false, {{1, "0x800"}, {2, a}}, fail(1912, 1914)},
        {"0x800 with 2.0A, send", true, {{1, "0x800"}, {2, a}}, fail(2113, 2115)},
        {"0x1FFFFFFF with 2.0B", false, {{1, "0x1FFFFFFF"}, {2, b}}, std::nullopt},
        {"0x20000000 with 2.0B", false, {{1, "0x20000000"}, {2, b}}, fail(1912, 1915)},
        {"0x20000000 with 2.0B, send", true, {{1, "0x20000000"}, {2, b}}, fail(2113, 2116)},
        {"type compared trimmed and upper-cased", false, {{1, "0x800"}, {2, " 2.0a (11 BITS) "}}, fail(1912, 1914)},
        {"decimal Cob-ID", false, {{1, "2047"}}, std::nullopt},
        {"-1 with 2.0A", false, {{1, "-1"}}, fail(1912, 1914)},
        {"-1 with 2.0B", false, {{1, "-1"}, {2, b}}, fail(1912, 1915)},
        {"0xFFFFFFFF is negative", false, {{1, "0xFFFFFFFF"}, {2, b}}, fail(1912, 1915)},
        {"text Cob-ID with 2.0A", false, {{1, "abc"}}, fail(1912, 1914)},
        {"text Cob-ID with 2.0B", true, {{1, "abc"}, {2, b}}, fail(2113, 2116)},
        {"blank Cob-ID is used and fails", false, {{1, " "}}, fail(1912, 1914)},
        {"blank type before the Cob-ID", false, {{1, "abc"}, {2, "  "}}, fail(1912, 1913)},
        {"blank type, send", true, {{1, "abc"}, {2, ""}}, fail(2113, 2114)},
        {"dimension 0", false, {{3, "0"}}, fail(1912, 1916)},
        {"dimension 9", true, {{3, "9"}}, fail(2113, 2117)},
        {"dimension 1", true, {{3, "1"}}, std::nullopt},
        {"timeout 10000000", false, {{4, "10000000"}}, std::nullopt},
        {"timeout 10000001", false, {{4, "10000001"}}, fail(1912, 1917)},
        {"timeout -1", false, {{4, "-1"}}, fail(1912, 1917)},
        {"timer send 10000001", true, {{5, "10000001"}}, fail(2113, 2118)},
        {"send type is not checked", true, {{4, ""}}, std::nullopt},
        {"row 500 is checked", false, {{3, "9"}}, fail(1912, 1916, 500), 500},
        {"row 500 is checked, send", true, {{2, " "}}, fail(2113, 2114, 500), 500},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c), c.expected) << c.name;
}

TEST(RawCanFrames, MessagesAndDeclarations) {
    UComon state{QString()};
    loadDefaultTexts(state);
    EXPECT_EQ(failureText(state, fail(1912, 1914, 3)), "Error row 3!! CAN Cob-Id must be between 0x000 and 0x7FF");
    EXPECT_EQ(failureText(state, fail(2113, 2118, 2)), "Error row 2!! TimeOut must be between 0 and 10000000 ms");

    const EditorDeclaration &rec = declaration("TFCAN_Rec_Frames");
    const EditorDeclaration &send = declaration("TFCAN_Send_Frame");
    // The text ends with a blank because the row number is appended to it when the question is
    // asked.
    EXPECT_EQ(state.Text_Table.value(rec.texts.deleteConfirm), "Are you sure to delete the Row number ");
    EXPECT_EQ(send.texts.deleteConfirm, 2119);
    // Both info windows use the byte-map body in place of a grid, so they are pinned by size and
    // flags and have no row cases here.
    for (const char *info : {"TF_Rec_Info", "TF_Sen_Info"}) {
        const EditorDeclaration &d = declaration(info);
        EXPECT_EQ(d.body, EditorBodyKind::ByteMap);
        EXPECT_EQ(d.clientSize, QSize(654, 508));
        EXPECT_TRUE(d.fixedSize && d.relabel);
    }
    EXPECT_EQ(state.Text_Table.value(declaration("TF_Sen_Info").texts.caption), "Send CAN Frames Info");
}

TEST(RawCanFrames, FileKeepsCellTextsAndAllAttributesAreRequired) {
    const EditorDeclaration &d = declaration("TFCAN_Send_Frame");
    EditorFile file(d.format);
    file.table(0).setRowTexts(1, {"385", "2.0A (11 bits)", "3", "On Data Change", "0", ""});
    // 0x181 is 385, the number of the row above in another spelling. Both must be written as they
    // stand, and so must "$10".
    file.table(0).setRowTexts(2, {"0x181", "2.0B (29 bits)", "8", "On Timer", "$10", "Pump"});
    const QByteArray bytes = file.toBytes();
    // The version comment follows the root element and is part of the exact comparison.
    EXPECT_EQ(bytes, "<PROFINET_to_Send_CAN><Send_Frames>"
                     "<row Cob_Id=\"385\" Type=\"2.0A (11 bits)\" Dimension=\"3\" Send_Type=\"On Data Change\" "
                     "Timer_Send=\"0\" Mnemonic=\"\"/>"
                     "<row Cob_Id=\"0x181\" Type=\"2.0B (29 bits)\" Dimension=\"8\" Send_Type=\"On Timer\" "
                     "Timer_Send=\"$10\" Mnemonic=\"Pump\"/>"
                     "</Send_Frames></PROFINET_to_Send_CAN><!--SW_VERSION = 1.100-->");

    // The row has no Mnemonic. These tables refuse the whole load for that, while the NMEA tables
    // fill in a default.
    EditorFile receive(declaration("TFCAN_Rec_Frames").format);
    EXPECT_THROW(receive.loadBytes("<PROFINET_to_Receive_CAN><Receive_Frames>"
                                   "<row Cob_Id=\"1\" Type=\"t\" Dimension=\"1\" TimeOut=\"0\"/>"
                                   "</Receive_Frames></PROFINET_to_Receive_CAN>",
                                   "Receive_Frame.xml"),
                 CqError);
}

} // namespace
