/*
 * Tests the checks of the Modbus TCP master and set access editors, the IP address rule and the
 * data-area sizes read from a parameter file. A case changes cells of a valid row, puts it in the
 * read or write table and runs validateEditor with the program's declaration. Bounds name the
 * limits of the read and write tables, while the validator takes the input and output area sizes;
 * sizesFor converts between them.
 */
#include "editors/ModbusAccess.h"
#include "EditorFixtures.h"
#include "base/CqError.h"
#include "editors/DataAreas.h"
#include "editors/EditorGroups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace ModbusAccess;

// A row that passes every check; cases change single cells of it.
const QStringList kTcpRead{"10.0.0.1", "502", "1", "Holding Register", "0", "10", "100", "3", "0", "", "N", "N", "m"};
const QStringList kTcpWrite{"10.0.0.1", "502", "1", "Holding Register", "0", "10", "0", "N", "3", "0", "",
                            "N",        "N",   "m"};
const QStringList kSetRead{"1", "Holding Register", "0", "10", "100", "3", "0", "", "N", "m"};
const QStringList kSetWrite{"1", "Holding Register", "0", "10", "0", "N", "3", "0", "", "N", "m"};

// The variant and the read flag choose the valid row to start from and the table that receives it;
// cells then replaces single columns.
struct Case {
    const char *name;
    Variant variant;
    bool read;
    QList<std::pair<int, QString>> cells; // column, text
    std::optional<RowFailure> expected;
};

// The row is fixed at 1 because run places its row there.
RowFailure fail(int prefix, int message, QString bound = {}) {
    return {prefix, 1, message, bound};
}

// The editors as the program declares them: their checks run as OK runs them.
const EditorDeclaration &declaration(Variant v) {
    // The static declarations are built once and outlive the call, so returning a reference is
    // valid.
    static const EditorDeclaration tcp = EditorGroups::modbusTcpMaster();
    static const EditorDeclaration set = EditorGroups::setAccess();
    return v == Variant::TcpMaster ? tcp : set;
}

// The data-area sizes (input, then output) that give these bounds.
QList<qint32> sizesFor(const Bounds &b) {
    // The order is crossed: the read table is limited by the output area and the write table by
    // the input area. Bounds {100, 300} therefore become the sizes {300, 100}.
    return {b.write, b.read};
}

std::optional<RowFailure> validate(const EditorFile &file, Variant v, const Bounds &bounds) {
    return validateEditor(declaration(v), file, sizesFor(bounds));
}

// Without explicit bounds the default ones apply; the cases below expect them to allow positions
// up to 499.
std::optional<RowFailure> run(const Case &c, Bounds bounds = {}) {
    EditorFile file(declaration(c.variant).format);
    const bool tcp = c.variant == Variant::TcpMaster;
    QStringList row = c.read ? (tcp ? kTcpRead : kSetRead) : (tcp ? kTcpWrite : kSetWrite);
    for (const auto &[col, text] : c.cells)
        row[col - 1] = text;
    // Table 0 is the read table and table 1 the write table.
    file.table(c.read ? 0 : 1).setRowTexts(1, row);
    return validate(file, c.variant, bounds);
}

TEST(ModbusChecks, OneRowPerCase) {
    // The limits differ by editor. The TCP master accepts slaves 0 and 255 and refuses 256, while
    // set access refuses 0 and 248. A poll time of 0 is refused in a read table but allowed in a
    // write table.
    const Variant T = Variant::TcpMaster;
    const Variant S = Variant::SetAccess;
    // Ten registers take 20 bytes: from 480 they end at 499 and fit, from 481 they end at 500 and
    // overflow. Sixteen coils from bit 3 reach over 19 bits and need 3 bytes, so from 498 they
    // overflow; from bit 0 they need 2 and fit. An unknown type counts as registers, with their
    // point limit and no start bit required. Numbers may have a leading blank and a hexadecimal
    // prefix, but a trailing blank makes them invalid.
    const Case cases[] = {
        {"valid read row", T, true, {}, std::nullopt},
        {"valid write row", T, false, {}, std::nullopt},
        {"valid set access rows", S, true, {}, std::nullopt},
        {"input register 125 points", T, true, {{4, "Input Register"}, {6, "125"}}, std::nullopt},
        {"input register 126 points", T, true, {{4, "Input Register"}, {6, "126"}}, fail(1333, 1339, "125")},
        {"read coils 2000 points", T, true, {{4, "Coil Status"}, {6, "2000"}, {10, "0"}}, std::nullopt},
        {"write coils 1969 points", T, false, {{4, "Coil Status"}, {6, "1969"}, {11, "0"}}, fail(1333, 1350, "1968")},
        {"write registers 124 points", T, false, {{6, "124"}}, fail(1333, 1350, "123")},
        {"poll time 0 in a read table", T, true, {{7, "0"}}, fail(1333, 1340)},
        {"poll time 0 in a write table", T, false, {{7, "0"}}, std::nullopt},
        {"coil row without start bit", T, true, {{4, "Coil Status"}, {10, ""}}, fail(1333, 1343)},
        {"input status row without start bit", S, true, {{2, "Input Status"}}, fail(631, 639)},
        {"type in lower case", T, true, {{4, "holding register"}, {6, "126"}}, fail(1333, 1339, "125")},
        {"unknown type is a register row", T, true, {{4, " coil status x"}, {6, "126"}}, fail(1333, 1339, "125")},
        {"empty type", T, false, {{4, ""}}, fail(1333, 1348)},
        {"ip with a trailing blank", T, true, {{1, "10.0.0.1 "}}, fail(1333, 1334)},
        {"ip with a leading blank", T, true, {{1, " 10.0.0.1"}}, std::nullopt},
        {"write ip", T, false, {{1, "10.0.0"}}, fail(1333, 1345)},
        {"port 65536", T, true, {{2, "65536"}}, fail(1333, 1335)},
        {"port as hexadecimal", T, true, {{2, "$FFFF"}}, std::nullopt},
        {"tcp slave 255", T, true, {{3, "255"}}, std::nullopt},
        {"tcp slave 256", T, true, {{3, "256"}}, fail(1333, 1336)},
        {"tcp slave 0", T, false, {{3, "0"}}, std::nullopt},
        {"set access slave 0", S, true, {{1, "0"}}, fail(631, 632)},
        {"set access slave 248", S, false, {{1, "248"}}, fail(631, 641)},
        {"address 65536", S, false, {{3, "65536"}}, fail(631, 643)},
        {"number with a trailing blank", T, true, {{5, "16 "}}, fail(1333, 1338)},
        {"number with a leading blank and prefix", T, true, {{5, " 0x10"}}, std::nullopt},
        {"max error -1", S, true, {{6, "-1"}}, fail(631, 637)},
        {"position 500", T, true, {{9, "500"}}, fail(1333, 1342, "499")},
        {"write position empty", S, false, {{8, ""}}, fail(631, 647, "499")},
        {"10 registers at 480 end at 499", T, true, {{6, "10"}, {9, "480"}}, std::nullopt},
        {"10 registers at 481 overflow", T, true, {{6, "10"}, {9, "481"}}, fail(1333, 1344)},
        {"16 coils from bit 3 at 498 overflow",
         T,
         true,
         {{4, "Coil Status"}, {6, "16"}, {9, "498"}, {10, "3"}},
         fail(1333, 1344)},
        {"16 coils from bit 0 at 498 fit",
         T,
         true,
         {{4, "Coil Status"}, {6, "16"}, {9, "498"}, {10, "0"}},
         std::nullopt},
        {"write overflow message", T, false, {{6, "10"}, {10, "481"}}, fail(1333, 1355)},
        {"set access read overflow", S, true, {{4, "10"}, {7, "481"}}, fail(631, 640)},
        {"set access write overflow", S, false, {{4, "10"}, {8, "481"}}, fail(631, 649)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c), c.expected) << c.name;
}

TEST(ModbusChecks, EachTableUsesItsOwnBound) {
    const Bounds bounds{100, 300}; // read, write
    // Position 100 is just past the read table's last position 99. In the write table the same
    // position passes, as its 10 registers end at 119, below 300.
    EXPECT_EQ(run({"", Variant::SetAccess, true, {{7, "100"}}, {}}, bounds), fail(631, 638, "99"));
    EXPECT_EQ(run({"", Variant::SetAccess, false, {{8, "100"}}, {}}, bounds), std::nullopt);
    EXPECT_EQ(run({"", Variant::SetAccess, false, {{8, "300"}}, {}}, bounds), fail(631, 647, "299"));
    // A data area of no bytes refuses every position.
    EXPECT_EQ(run({"", Variant::TcpMaster, true, {}, {}}, {0, 0}), fail(1333, 1342, "-1"));
}

TEST(ModbusChecks, RowsInOrderReadTableFirstAndOnlyUsedRows) {
    EditorFile file(declaration(Variant::TcpMaster).format);
    QStringList bad = kTcpRead;
    bad[1] = "x";
    file.table(0).setRowTexts(1, kTcpRead);
    file.table(0).setRowTexts(2, kTcpRead);
    // Row 3 was left empty, so the used rows end at row 2 and the bad port here must not be
    // reported.
    file.table(0).setRowTexts(4, bad); // below the blank key of row 3: ignored
    QStringList badWrite = kTcpWrite;
    badWrite[2] = "-5";
    file.table(1).setRowTexts(1, kTcpWrite);
    file.table(1).setRowTexts(2, badWrite);
    // The read table passes, so the first failure is slave -5 in row 2 of the write table.
    EXPECT_EQ(validate(file, Variant::TcpMaster, {}), (RowFailure{1333, 2, 1347, {}}));
    // With a bad port in the read table as well, that failure wins although the write table still
    // has its own.
    file.table(0).setRowTexts(2, bad);
    EXPECT_EQ(validate(file, Variant::TcpMaster, {}), (RowFailure{1333, 2, 1335, {}}));

    UComon state{QString()};
    loadDefaultTexts(state);
    // Both tables share prefix 1333, which supplies the row number; the message itself says
    // whether the read or the write table is meant.
    EXPECT_EQ(failureText(state, RowFailure{1333, 7, 1335, {}}),
              "Error row 7!! [Modbus Read] Port must be between 0 and 65535");
    EXPECT_EQ(failureText(state, RowFailure{1333, 3, 1350, "123"}),
              "Error row 3!! [Modbus Write] NPoint must be between 1 and 123");
}

TEST(ModbusChecks, IpAddressRule) {
    const std::pair<const char *, bool> cases[] = {
        {"10.0.0.1", false}, {"255.255.255.255", false}, {" 10.0.0.1", false}, {"0x0A.$0.0.1", false},
        {"", true},          {"10.0.0", true},           {"10.0.0.1.2", true}, {"10.0.0.256", true},
        {"10.0.0.1 ", true}, {"10..0.1", true},          {"-1.0.0.1", true},   {"10.0.0.", true},
        {"abc", true},
    };
    // The function returns true for an invalid address. Four parts from 0 to 255 are needed; a
    // leading blank and hexadecimal parts pass, while a trailing blank, an empty part or a fifth
    // part do not.
    for (const auto &[text, invalid] : cases)
        EXPECT_EQ(Check_IP_Address(text), invalid) << text;
}

TEST(ModbusSizes, FromTheParameterFileWithDefault500) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    const QList<DataArea> areas = declaration(Variant::SetAccess).dataAreas;
    // The file does not exist yet, so both sizes take their default.
    EXPECT_EQ(readDataAreaSizes(path, areas), (QList<qint32>{500, 500}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<Par_Gen><EtherNetIP_NB_Input> 0x20</EtherNetIP_NB_Input>"
            "<EtherNetIP_NB_Output>12 </EtherNetIP_NB_Output></Par_Gen>");
    // Closing the file writes out the buffered bytes before it is read by its path.
    f.close();
    const QList<qint32> sizes = readDataAreaSizes(path, areas);
    // The input text " 0x20" reads as 32. The output text "12 " ends in a blank and is no valid
    // number, so the default 500 is used.
    EXPECT_EQ(sizes, (QList<qint32>{32, 500}));
    // The read table is bounded by the output area, the write table by the input area.
    EXPECT_EQ(boundsOf(sizes).read, 500);
    EXPECT_EQ(boundsOf(sizes).write, 32);

    EditorFile file(declaration(Variant::SetAccess).format);
    // Bounds of 3 for reading and 2 for writing become the drop-down positions 0 to 2 in read
    // column 7 and 0 to 1 in write column 8.
    resetEditor(declaration(Variant::SetAccess), file, sizesFor({3, 2}));
    EXPECT_EQ(file.table(0).listItems(7), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(file.table(1).listItems(8), (QStringList{"0", "1"}));

    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The root element is never closed. Unlike a missing file, malformed XML must raise an error
    // and not fall back to the defaults.
    f.write("<Par_Gen>");
    f.close();
    EXPECT_THROW(readDataAreaSizes(path, areas), CqError);
}

} // namespace
