/*
 * Tests EditorTable through its Qt model interface and through its own cell access. The two count
 * differently: index takes row and column from 0, while cell and setCell take column and row from
 * 1, so index(0, 2) is cell(3, 1).
 */
#include "EditorFixtures.h"

#include <gtest/gtest.h>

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

} // namespace
