/*
 * Exercises the CANopen editors without a window: the row checks of the SDO server, SDO client,
 * PDO and node guarding tables, the XML they read and write, and the restart table with its two
 * buttons. A validation case starts from a row that passes, overwrites a few cells and goes
 * through run(), which puts it in row 1 of a new EditorFile and returns what validateEditor
 * reports. Sizes of the data areas are handed in as a list, one per table, and set the highest
 * address a row may use. The file cases load bytes and compare what toBytes gives back.
 */
#include "editors/CanOpenEditors.h"
#include "EditorFixtures.h"
#include "base/CqError.h"
#include "comm/ParGenDocument.h"
#include "editors/DataAreas.h"
#include "editors/EditorGroups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace EditorGroups;

// Names an editor inside a case table. declaration() and validRow() both switch over it, so a new
// enumerator needs a branch in each: without one, validRow() returns an empty row and run() would
// index past its end.
enum class Editor { Server, Client, Pdo, Guard };

EditorDeclaration declaration(Editor e) {
    switch (e) {
    case Editor::Server:
        return sdoServer();
    case Editor::Client:
        return sdoClient();
    case Editor::Pdo:
        return pdo();
    case Editor::Guard:
        return nodeGuard();
    }
    return {};
}

// Rows that pass every check; cases change single cells of them (grid columns).
QStringList validRow(Editor e, int table) {
    switch (e) {
    case Editor::Server:
        // Index, SubIndex, NByte, Address_B1 to Address_B4, Mnemonic. Both server tables take this
        // row, so table plays no part here.
        return {"0x2000", "0", "4", "0", "1", "2", "3", "m"};
    case Editor::Client:
        if (table == 0)
            return {"1", "0x1000", "0", "4", "100", "0", "1", "2", "3", "m"};
        // The write table has On_Change as column 6, which moves the four addresses from columns 6
        // to 9 up to 7 to 10. Cases for the two client tables must use different column numbers
        // for the same address.
        return {"1", "0x1000", "0", "4", "100", "N", "0", "1", "2", "3", "m"};
    case Editor::Pdo:
        if (table == 0)
            return {"0x181", "8", "0", "1", "2", "3", "4", "5", "6", "7", "100", "m"};
        // Here On_Change comes after the time, as column 12, so the eight addresses stay in
        // columns 3 to 10 for both PDO tables.
        return {"0x181", "8", "0", "1", "2", "3", "4", "5", "6", "7", "100", "N", "m"};
    case Editor::Guard:
        return {"1", "100", "3", "m"};
    }
    return {};
}

struct Case {
    const char *name;
    Editor editor;
    int table;
    // Columns count from 1. An empty list tests the valid row itself.
    QList<std::pair<int, QString>> cells; // grid column, text
    // No value means that the row must pass.
    std::optional<RowFailure> expected;
};

// The row is fixed at 1 because run() puts its only row there. The bound is the highest allowed
// address as text and stays empty for checks that are not about an address.
RowFailure fail(int prefix, int message, QString bound = {}) {
    return {prefix, 1, message, bound};
}

// Both areas default to 500, so 499 is the last good address and 500 the first refused one,
// whichever table a case uses.
std::optional<RowFailure> run(const Case &c, const QList<qint32> &sizes = {500, 500}) {
    const EditorDeclaration d = declaration(c.editor);
    EditorFile file(d.format);
    QStringList row = validRow(c.editor, c.table);
    // Grid columns count from 1 and the list from 0: {3, "2"} replaces row[2], the NByte of a
    // server row. A column beyond the valid row would be out of range.
    for (const auto &[col, text] : c.cells)
        row[col - 1] = text;
    // The other table gets no rows, so a failure can come only from the table the case names.
    file.table(c.table).setRowTexts(1, row);
    return validateEditor(d, file, sizes);
}

TEST(CanOpenChecks, OneRowPerCase) {
    const Editor S = Editor::Server, C = Editor::Client, P = Editor::Pdo, G = Editor::Guard;
    // The first failing cell decides the message. Index "x" with subindex "256" reports 1127, the
    // index; index "$2001" is hexadecimal and passes, so subindex "8193" is what fails with 1135.
    // NByte is checked before the addresses and says how many of them count: with 2, garbage in
    // Add Byte3 passes, while with 4 an empty Add Byte4 fails. Dimension does the same for the PDO
    // addresses.
    const Case cases[] = {
        {"valid server rows", S, 0, {}, std::nullopt},
        {"valid server write row", S, 1, {}, std::nullopt},
        {"valid client rows", C, 1, {}, std::nullopt},
        {"valid pdo rows", P, 1, {}, std::nullopt},
        {"valid node guarding row", G, 0, {}, std::nullopt},
        {"server index 0x1FFF", S, 0, {{1, "0x1FFF"}}, fail(1126, 1127)},
        {"server index 0x5FFF", S, 0, {{1, "0x5FFF"}}, std::nullopt},
        {"server index as $ and decimal", S, 1, {{1, "$2001"}, {2, "8193"}}, fail(1126, 1135)},
        {"server write index 0x6000", S, 1, {{1, "0x6000"}}, fail(1126, 1134)},
        {"index checked before subindex", S, 0, {{1, "x"}, {2, "256"}}, fail(1126, 1127)},
        {"server N Byte 3 with valid addresses", S, 0, {{3, "3"}}, fail(1126, 1129)},
        {"N Byte fails before a bad address", S, 1, {{3, "0"}, {4, "zz"}}, fail(1126, 1136)},
        {"client N Byte 3", C, 0, {{4, "3"}}, fail(1031, 1035)},
        {"N Byte 2, garbage in Add Byte3", S, 0, {{3, "2"}, {6, "garbage"}, {7, ""}}, std::nullopt},
        {"N Byte 1, garbage in Add Byte2", S, 0, {{3, "1"}, {5, "x"}, {6, ""}, {7, ""}}, std::nullopt},
        {"N Byte 2, Add Byte2 = S", S, 0, {{3, "2"}, {5, "500"}}, fail(1126, 1131, "499")},
        {"N Byte 4, Add Byte4 empty", S, 1, {{7, ""}}, fail(1126, 1140, "499")},
        {"N Byte 4, Add Byte2 = S", S, 0, {{5, "500"}}, fail(1126, 1131, "499")},
        {"client write N Byte 4, Add Byte2 = S", C, 1, {{8, "500"}}, fail(1031, 1047, "499")},
        {"N Byte 4, Add Byte3 = -1", C, 1, {{9, "-1"}}, fail(1031, 1048, "499")},
        {"client Add Byte1 = S", C, 0, {{6, "500"}}, fail(1031, 1037, "499")},
        {"client write Poll Time 0", C, 1, {{5, "0"}}, std::nullopt},
        {"client Poll Time 100000001", C, 0, {{5, "100000001"}}, fail(1031, 1036)},
        {"client device 0", C, 0, {{1, "0"}}, fail(1031, 1032)},
        {"client write device 128", C, 1, {{1, "128"}}, fail(1031, 1041)},
        {"client index 0xFFFF", C, 0, {{2, "0xFFFF"}}, std::nullopt},
        {"client write index 0x0FFF", C, 1, {{2, "0x0FFF"}}, fail(1031, 1042)},
        {"client write subindex 256", C, 1, {{3, "256"}}, fail(1031, 1043)},
        {"pdo Dimension 2, B3..B8 empty",
         P,
         0,
         {{2, "2"}, {5, ""}, {6, ""}, {7, ""}, {8, ""}, {9, ""}, {10, ""}},
         std::nullopt},
        {"pdo Dimension 2, Add B2 = S", P, 0, {{2, "2"}, {4, "500"}}, fail(935, 939, "499")},
        {"pdo Dimension 9", P, 0, {{2, "9"}}, fail(935, 937)},
        {"pdo Dimension 0 before bad addresses", P, 1, {{2, "0"}, {3, "x"}}, fail(935, 948)},
        {"pdo transmit Add B8 = S", P, 1, {{10, "500"}}, fail(935, 956, "499")},
        {"pdo COB-ID 0x800", P, 0, {{1, "0x800"}}, fail(935, 936)},
        {"pdo transmit COB-ID 2048", P, 1, {{1, "2048"}}, fail(935, 947)},
        {"pdo COB-ID 0x7FF", P, 0, {{1, "0x7FF"}}, std::nullopt},
        {"pdo TimeOut -1", P, 0, {{11, "-1"}}, fail(935, 946)},
        {"pdo Send Time 100000001", P, 1, {{11, "100000001"}}, fail(935, 957)},
        {"guard device 128", G, 0, {{1, "128"}}, fail(2311, 2312)},
        {"guard Guard Time 0", G, 0, {{2, "0"}}, fail(2311, 2313)},
        {"guard Guard Time 65535", G, 0, {{2, "65535"}}, std::nullopt},
        {"guard Life Time Factor 256", G, 0, {{3, "256"}}, fail(2311, 2314)},
        {"guard Life Time Factor empty", G, 0, {{3, ""}}, fail(2311, 2314)},
    };
    // All cases share one EXPECT_EQ, so the name is the only thing that tells which of them
    // failed.
    for (const Case &c : cases)
        EXPECT_EQ(run(c), c.expected) << c.name;
}

// The server's read table lies in the output area, its write table in the
// input area; the client and PDO editors the other way round.
TEST(CanOpenChecks, EachTableUsesItsOwnDataArea) {
    // The position in dataAreas is the table number, and the sizes given to validateEditor follow
    // the same order.
    EXPECT_EQ(sdoServer().dataAreas.at(0).element, "EtherNetIP_NB_Output");
    EXPECT_EQ(pdo().dataAreas.at(0).element, "EtherNetIP_NB_Input");
    EXPECT_EQ(sdoClient().dataAreas.at(1).element, "EtherNetIP_NB_Output");
    const QList<qint32> sizes{100, 200};
    // Address 100 is the first one outside an area of 100 but well inside one of 200. The same
    // cell therefore fails in table 0 with bound 99 and passes in table 1.
    EXPECT_EQ(run({"", Editor::Server, 0, {{4, "100"}}, {}}, sizes), fail(1126, 1130, "99"));
    EXPECT_EQ(run({"", Editor::Server, 1, {{4, "100"}}, {}}, sizes), std::nullopt);
    // 200 is the first address outside the second area, so the bound must be 199 and not the 99 of
    // the first.
    EXPECT_EQ(run({"", Editor::Pdo, 1, {{3, "200"}}, {}}, sizes), fail(935, 949, "199"));

    UComon state{QString()};
    loadDefaultTexts(state);
    // failureText gets only the texts and the failure, so the row and the bound have to travel
    // inside RowFailure to reach the message.
    EXPECT_EQ(failureText(state, RowFailure{935, 4, 939, "499"}),
              "Error row 4!! [Receive PDO] Address Byte2 must be between 0 and 499");
}

// NByte is 2 while Address_B3 holds garbage and Address_B4 is empty. Loading does not run the row
// checks, so such texts must survive a load and a save. The mnemonic covers the escaping of "&",
// and the empty write section is written as a self-closed element.
const QByteArray kServerFile = "<EtherNetIP_to_SDO_CANopen><SDO_Read>"
                               "<row Index=\"0x2000\" SubIndex=\"3\" NByte=\"2\" Address_B1=\"0\" Address_B2=\"1\" "
                               "Address_B3=\"garbage\" Address_B4=\"\" Mnemonic=\"a&amp;b\"/>"
                               "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>";

TEST(CanOpenFiles, RoundTripsByteExact) {
    // The bytes must already have the writer's form, with the attributes in column order, empty
    // cells as empty attributes and empty sections self-closed, because the comparison is byte for
    // byte. Server and client share root and section names but not columns, so the right format
    // has to come from the declaration.
    const std::pair<EditorDeclaration, QByteArray> files[] = {
        {sdoServer(), kServerFile},
        {sdoClient(), "<EtherNetIP_to_SDO_CANopen><SDO_Read/><SDO_Write>"
                      "<row Device_ID=\"5\" Index=\"0x1800\" SubIndex=\"1\" NByte=\"1\" Poll_Time=\"0\" "
                      "On_Change=\"Y\" Address_B1=\"7\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" "
                      "Mnemonic=\"\"/></SDO_Write></EtherNetIP_to_SDO_CANopen>"},
        {pdo(), "<EtherNetIP_to_SDO_CANopen><Receive_PDO>"
                "<row COB-ID=\"0x201\" Dimension=\"2\" Address_B1=\"0\" Address_B2=\"1\" Address_B3=\"\" "
                "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"x\" "
                "TimeOut=\"0\" Mnemonic=\"r\"/></Receive_PDO><Transmit_PDO>"
                "<row COB-ID=\"0x181\" Dimension=\"1\" Address_B1=\"4\" Address_B2=\"\" Address_B3=\"\" "
                "Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" Address_B8=\"\" "
                "Send_Time=\"100\" On_Change=\"N\" Mnemonic=\"t\"/></Transmit_PDO></EtherNetIP_to_SDO_CANopen>"},
        {nodeGuard(), "<Node_Guarding><row NodeID=\"3\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"\"/>"
                      "</Node_Guarding><!--SW_VERSION = 1.303-->"},
    };
    for (const auto &[d, bytes] : files) {
        EditorFile file(d.format);
        file.loadBytes(bytes, "f.xml");
        EXPECT_EQ(file.toBytes(), bytes) << d.windowClass.toStdString();
    }
}

TEST(CanOpenFiles, RequiredAndOptionalAttributes) {
    EditorFile server(sdoServer().format);
    QByteArray noMnemonic = kServerFile;
    // Takes out one attribute and leaves the rest intact, so the exception can only be about
    // Mnemonic, which the server format requires even though its text may be empty.
    noMnemonic.replace(" Mnemonic=\"a&amp;b\"", "");
    EXPECT_THROW(server.loadBytes(noMnemonic, "s.xml"), CqError);

    // Node guarding attributes may be absent; a missing section leaves a table empty.
    EditorFile guard(nodeGuard().format);
    guard.loadBytes("<Node_Guarding><row NodeID=\"9\"/></Node_Guarding>", "g.xml");
    // Absent attributes come back as empty ones, and the version comment is written although the
    // loaded bytes had none.
    EXPECT_EQ(guard.toBytes(), "<Node_Guarding><row NodeID=\"9\" GuardTime=\"\" LifeTimeFactor=\"\" Mnemonic=\"\"/>"
                               "</Node_Guarding><!--SW_VERSION = 1.303-->");
    EditorFile p(pdo().format);
    p.loadBytes("<EtherNetIP_to_SDO_CANopen/>", "p.xml");
    // Both sections are written even when the loaded root had neither.
    EXPECT_EQ(p.toBytes(), "<EtherNetIP_to_SDO_CANopen><Receive_PDO/><Transmit_PDO/>"
                           "</EtherNetIP_to_SDO_CANopen>");
}

// The exact file of a restart table whose 127 rows all hold the same tick and no mnemonic.
QByteArray restartRows(const QString &tick) {
    QByteArray rows;
    for (int i = 0; i < 127; ++i)
        rows += "<row Enable_ReStart=\"" + tick.toLatin1() + "\" Mnemonic=\"\"/>";
    return "<Enable_ReStart_CANopen>" + rows + "</Enable_ReStart_CANopen><!--SW_VERSION = 1.303-->";
}

TEST(CanOpenRestart, AlwaysAll127RowsAndAbsentTickIsN) {
    const EditorDeclaration d = restartDevices();
    EditorFile file(d.format);
    // The reset alone fills the 127 rows with "N". The size list is empty because this editor's
    // checks are run without a data area.
    resetEditor(d, file, {});
    EXPECT_EQ(file.toBytes(), restartRows("N"));
    EXPECT_EQ(validateEditor(d, file, {}), std::nullopt);

    // A file of two rows, the first without a tick and the second without a mnemonic. The absent
    // tick reads as "N", the absent mnemonic as empty, and row 127, which the file does not reach,
    // still holds "N".
    file.loadBytes("<Enable_ReStart_CANopen><row Mnemonic=\"a\"/><row Enable_ReStart=\"Y\"/>"
                   "</Enable_ReStart_CANopen>",
                   "r.xml");
    const EditorTable &t = file.table(0);
    EXPECT_EQ(t.rowTexts(1), (QStringList{"N", "a"}));
    EXPECT_EQ(t.rowTexts(2), (QStringList{"Y", ""}));
    EXPECT_EQ(t.rowTexts(127), (QStringList{"N", ""}));
    // All rows count as used, however few the file had, so a later save writes 127 again.
    EXPECT_EQ(t.usedRows(), 127);
    EXPECT_EQ(t.definition().firstNumber, 1);
}

// The buttons act on the tables only (Cancel through the window: RegistryWindowTest).
TEST(CanOpenRestart, SelectAllAndClearAllSetEveryRow) {
    const EditorDeclaration d = restartDevices();
    ASSERT_EQ(d.extraButtons.size(), 2);
    EditorFile file(d.format);
    resetEditor(d, file, {});
    // One row already ticked makes the table mixed, so the first button must set rows to "Y" and
    // not flip them. setCell takes the column before the row.
    file.table(0).setCell(1, 5, "Y");
    // The order of extraButtons matters here: the first sets all rows to "Y", the second all to
    // "N".
    d.extraButtons.at(0).action(file, 0);
    EXPECT_EQ(file.toBytes(), restartRows("Y"));
    d.extraButtons.at(1).action(file, 0);
    EXPECT_EQ(file.toBytes(), restartRows("N"));
    Select_Clear_All_Click(file, "Btn_OK"); // any other sender changes nothing
    EXPECT_EQ(file.toBytes(), restartRows("N"));
}

// Each of the six tables is bounded by its own parameter-file element: the
// element set to 100 (the other to 1000) refuses address 100 with 99 appended.
TEST(CanOpenChecks, TheElementThatSizesEachTable) {
    struct Sized {
        const char *name;
        Editor editor;
        int table;
        const char *element;
        // The column of Address_B1: 4 for the server, 3 for the PDO tables, 6 for client read and
        // 7 for client write, where On_Change comes first.
        int addressColumn;
        RowFailure expected;
    };
    const Sized cases[] = {
        {"server read", Editor::Server, 0, "EtherNetIP_NB_Output", 4, fail(1126, 1130, "99")},
        {"server write", Editor::Server, 1, "EtherNetIP_NB_Input", 4, fail(1126, 1137, "99")},
        {"client read", Editor::Client, 0, "EtherNetIP_NB_Input", 6, fail(1031, 1037, "99")},
        {"client write", Editor::Client, 1, "EtherNetIP_NB_Output", 7, fail(1031, 1046, "99")},
        {"receive PDO", Editor::Pdo, 0, "EtherNetIP_NB_Input", 3, fail(935, 938, "99")},
        {"transmit PDO", Editor::Pdo, 1, "EtherNetIP_NB_Output", 3, fail(935, 949, "99")},
    };
    for (const Sized &c : cases) {
        const QByteArray element = c.element;
        const QByteArray other = element.endsWith("Input") ? "EtherNetIP_NB_Output" : "EtherNetIP_NB_Input";
        // Builds a parameter file with both elements and reads the sizes through the editor's own
        // dataAreas. The resulting list is thus in table order, whichever element stands first in
        // the file.
        const auto sizes = [&](const char *mine, const char *theirs) {
            return dataAreaSizes(ParGenDocument::parse("<Par_Gen><" + element + ">" + mine + "</" + element + "><" +
                                                       other + ">" + theirs + "</" + other + "></Par_Gen>"),
                                 declaration(c.editor).dataAreas);
        };
        const Case row{c.name, c.editor, c.table, {{c.addressColumn, "100"}}, {}};
        EXPECT_EQ(run(row, sizes("100", "1000")), c.expected) << c.name;
        // Swapping the two numbers must let the same row pass. Together the two runs rule out a
        // table that is bounded by the wrong element or by the smaller of both.
        EXPECT_EQ(run(row, sizes("1000", "100")), std::nullopt) << c.name;
    }
}

} // namespace
