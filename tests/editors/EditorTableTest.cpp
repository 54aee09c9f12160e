#include "EditorFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

TableDefinition definition() {
    TableDefinition def;
    def.rows = 3;
    def.firstNumber = 1;
    EditorColumn list = textColumn("Position");
    list.kind = CellKind::List;
    EditorColumn fixed = textColumn("Status");
    fixed.readOnly = true;
    def.columns = {textColumn("Key"), list, checkColumn("Swap"), fixed};
    return def;
}

TEST(EditorTable, CheckBoxCellsShowTickedOnlyForY) {
    EditorTable t(definition());
    const QModelIndex swap = t.index(0, 2);
    EXPECT_EQ(t.data(swap, Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked); // cleared row
    // A check-box cell gives no display text; its state is read and written through
    // CheckStateRole, and a write with EditRole is refused.
    EXPECT_FALSE(t.data(swap, Qt::DisplayRole).isValid());
    t.setCell(3, 1, "y");
    EXPECT_EQ(t.data(swap, Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_TRUE(t.setData(swap, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(t.cell(3, 1), "Y");
    EXPECT_TRUE(t.setData(swap, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(t.cell(3, 1), "N");
    EXPECT_FALSE(t.setData(swap, "Y", Qt::EditRole));
    EXPECT_TRUE(t.flags(swap) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(t.flags(t.index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(t.flags(t.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(EditorTable, TextIsKeptUnchanged) {
    EditorTable t(definition());
    // Neither the blanks nor the hexadecimal form may be normalised on the way in or out.
    EXPECT_TRUE(t.setData(t.index(2, 0), " 0x10 ", Qt::EditRole));
    EXPECT_EQ(t.cell(1, 3), " 0x10 ");
    EXPECT_EQ(t.data(t.index(2, 0), Qt::DisplayRole).toString(), " 0x10 ");
}

TEST(EditorTable, NumberListsAndHeaders) {
    EditorTable t(definition());
    // A count of 3 offers the positions 0 to 2.
    t.setListCount(2, 3);
    EXPECT_EQ(t.listItems(2), (QStringList{"0", "1", "2"}));
    t.setListCount(2, 0);
    EXPECT_TRUE(t.listItems(2).isEmpty());
    // A huge size from a damaged parameter file does not build a huge list.
    t.setListCount(2, 2000000000);
    EXPECT_EQ(t.listItems(2).size(), 65536);
    // The first header text belongs to the number column, so model column 0 shows the second one.
    // Row index 2 shows 3 because numbering starts at firstNumber = 1.
    t.setHeaderTexts({"N", "Key", "Position", "Swap", "Status"});
    EXPECT_EQ(t.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Key");
    EXPECT_EQ(t.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), "3");
}

// A reset or load writes only the rows that may have changed since the table
// last held its initial texts; every way of changing a cell must count.
struct ResetCase {
    const char *name;
    std::function<void(EditorTable &)> change;
};

class EditorTableReset : public ::testing::TestWithParam<ResetCase> {
protected:
    static TableDefinition withInitialText() {
        TableDefinition def;
        def.rows = 6;
        EditorColumn mode = textColumn("Mode");
        mode.initialText = "0";
        def.columns = {textColumn("Key"), mode};
        return def;
    }
    static void expectInitialFrom(const EditorTable &t, int firstRow) {
        for (int r = firstRow; r <= t.dataRows(); ++r) {
            EXPECT_EQ(t.cell(1, r), "") << "row " << r;
            EXPECT_EQ(t.cell(2, r), "0") << "row " << r;
        }
    }
};

TEST_P(EditorTableReset, EveryCellTakesItsInitialTextAgain) {
    EditorTable t(withInitialText());
    t.resetToInitial();
    GetParam().change(t);
    t.resetToInitial();
    expectInitialFrom(t, 1);
    // Twice in a row, and a load of fewer rows after the change.
    GetParam().change(t);
    t.setAllRows({{"7"}});
    EXPECT_EQ(t.cell(1, 1), "7");
    EXPECT_EQ(t.cell(2, 1), "") << "a missing cell of a given row stays empty";
    expectInitialFrom(t, 2);
}

const ResetCase kResetCases[] = {
    {"SetCellInTheLastRow", [](EditorTable &table) { table.setCell(2, 6, "x"); }},
    {"SetDataInARow", [](EditorTable &table) { table.setData(table.index(4, 0), "k", Qt::EditRole); }},
    {"SetRowTexts",
     [](EditorTable &table) {
         table.setRowTexts(5, {"a", "b"});
     }},
    {"ClearRow", [](EditorTable &table) { table.clearRow(4); }},
    {"MoveRowsDown",
     [](EditorTable &table) {
         table.setCell(1, 1, "a");
         table.moveRows(1, 2, 5);
     }},
    {"ClearAll", [](EditorTable &table) { table.clearAll(); }},
    {"LoadOfEveryRow",
     [](EditorTable &table) {
         table.setAllRows({{"1", "x"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6", "y"}});
     }},
};

void PrintTo(const ResetCase &c, std::ostream *os) {
    *os << c.name;
}

std::string resetCaseName(const ::testing::TestParamInfo<ResetCase> &param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Changes, EditorTableReset, ::testing::ValuesIn(kResetCases), resetCaseName);

} // namespace
