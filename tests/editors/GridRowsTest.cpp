/*
 * Tests the row operations of the grids: counting used rows, inserting, deleting, copying and
 * pasting, and the movement of the Enter key. The tables have four rows with distinct texts, so a
 * shifted, lost or overwritten row shows in the comparison. Copied texts pass through
 * Row_Clipboard in UComon, and the fake messages record errors and questions and supply the
 * answers. Enter is tested on plain cell coordinates without a table.
 */
#include "editors/GridRows.h"
#include "EditorFixtures.h"
#include "Fakes.h"
#include "base/UComon.h"

#include <gtest/gtest.h>

namespace {

// A table of 4 rows: key text, a list and a check box.
TableDefinition smallTable(bool trimKey = true) {
    TableDefinition def;
    def.rows = 4;
    def.trimKey = trimKey;
    def.columns = {textColumn("Key"), textColumn("Value"), checkColumn("Flag")};
    return def;
}

QList<QStringList> rowsOf(const EditorTable &t) {
    QList<QStringList> rows;
    for (int r = 1; r <= t.dataRows(); ++r)
        rows.append(t.rowTexts(r));
    return rows;
}

// Writes k1, v1, Y up to k4, v4, Y. Calling it again restores a full table between the steps of a
// test.
void fill(EditorTable &t) {
    for (int r = 1; r <= t.dataRows(); ++r)
        t.setRowTexts(r, {QString("k%1").arg(r), QString("v%1").arg(r), "Y"});
}

const QStringList kEmpty{"", "", ""};

TEST(UsedRows, EndBeforeTheFirstBlankKey) {
    // An empty key in row 3 leaves 2 used rows although row 4 is filled. Three blanks end the used
    // rows just the same when keys are trimmed, but count as a key when they are not, giving 4.
    struct Case {
        QString key3;
        bool trim;
        int used;
    } cases[] = {{"", true, 2}, {"   ", true, 2}, {"   ", false, 4}, {"", false, 2}, {"k", true, 4}};
    for (const Case &c : cases) {
        EditorTable t(smallTable(c.trim));
        fill(t);
        t.setCell(1, 3, c.key3);
        EXPECT_EQ(t.usedRows(), c.used) << c.key3.toStdString() << c.trim;
    }
    EditorTable empty(smallTable());
    EXPECT_EQ(empty.usedRows(), 0);
}

TEST(GridRows, InsertShiftsDownAndDropsTheLastRow) {
    EditorTable t(smallTable());
    fill(t);
    // Rows 2 and 3 move down to 3 and 4, row 2 becomes empty, and k4 is lost because the table
    // does not grow.
    Grid_Insert_Row(2, t);
    EXPECT_EQ(rowsOf(t), (QList<QStringList>{{"k1", "v1", "Y"}, kEmpty, {"k2", "v2", "Y"}, {"k3", "v3", "Y"}}));
    fill(t);
    // At the last row nothing can move down, so k4 is simply replaced by an empty row.
    Grid_Insert_Row(4, t);
    EXPECT_EQ(rowsOf(t).last(), kEmpty);
    EXPECT_EQ(rowsOf(t).at(2), (QStringList{"k3", "v3", "Y"}));
    fill(t);
    // Rows 0 and 5 lie outside 1 to 4, so both calls must leave the table unchanged.
    Grid_Insert_Row(0, t);
    Grid_Insert_Row(5, t);
    EXPECT_EQ(t.rowTexts(4), (QStringList{"k4", "v4", "Y"}));
}

TEST(GridRows, DeleteShiftsUpAndEmptiesTheLastRow) {
    EditorTable t(smallTable());
    fill(t);
    // The table keeps its four rows: k3 and k4 move up and the last row is emptied.
    Grid_Delete_Row(2, t);
    EXPECT_EQ(rowsOf(t), (QList<QStringList>{{"k1", "v1", "Y"}, {"k3", "v3", "Y"}, {"k4", "v4", "Y"}, kEmpty}));
    fill(t);
    Grid_Delete_Row(4, t);
    EXPECT_EQ(rowsOf(t).at(2), (QStringList{"k3", "v3", "Y"}));
    EXPECT_EQ(rowsOf(t).last(), kEmpty);
}

// Before each test the clipboard receives row 1 and the default texts are loaded, since the
// messages are compared word for word. The table must be filled before the copy, or the clipboard
// would hold empty texts.
class Paste : public ::testing::Test {
protected:
    void SetUp() override {
        loadDefaultTexts(state);
        fill(table);
        Grid_Copy_Row(table, 1, state);
    }
    UComon state{QString()};
    FakeMessages messages;
    EditorTable table{smallTable()};
};

TEST_F(Paste, CopyFillsTheClipboardInColumnOrder) {
    EXPECT_EQ(state.Row_Clipboard, (QStringList{"k1", "v1", "Y"}));
}

TEST_F(Paste, RefusedWithoutTheTablesCopyFlag) {
    // The clipboard holds a fitting row here; the false flag alone causes the refusal.
    EXPECT_FALSE(Grid_Paste_Row(table, 3, false, state, messages));
    EXPECT_EQ(messages.errors, QStringList{"Error!!! Copy a valid row before Paste it"});
    EXPECT_EQ(table.rowTexts(3), (QStringList{"k3", "v3", "Y"}));
}

TEST_F(Paste, RefusedWhenTheRowCameFromATableOfAnotherWidth) {
    // Four texts no longer match the three columns, so the paste is refused even with the flag
    // set.
    state.Row_Clipboard.append("extra");
    EXPECT_FALSE(Grid_Paste_Row(table, 3, true, state, messages));
    EXPECT_EQ(messages.errors, QStringList{"Error in the Copy values!!! Copy a valid row before Paste it"});
    EXPECT_EQ(table.rowTexts(3), (QStringList{"k3", "v3", "Y"}));
}

TEST_F(Paste, AsksBeforeOverwritingText) {
    // The answers are used in order: the first paste is declined and leaves row 3 alone, the
    // second is confirmed and replaces it.
    messages.answers << false << true;
    EXPECT_FALSE(Grid_Paste_Row(table, 3, true, state, messages));
    EXPECT_EQ(table.rowTexts(3), (QStringList{"k3", "v3", "Y"}));
    EXPECT_TRUE(Grid_Paste_Row(table, 3, true, state, messages));
    EXPECT_EQ(table.rowTexts(3), (QStringList{"k1", "v1", "Y"}));
    EXPECT_EQ(messages.questions, QStringList(2, "Row Already used. Do you want to overwrite the values?"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(Paste, OverwritesWithoutQuestionWhenOnlyCheckBoxesOrBlanksAreSet) {
    // Blanks in the text columns and a ticked box do not count as used, so no question is asked.
    table.setRowTexts(3, {"  ", "", "Y"});
    EXPECT_TRUE(Grid_Paste_Row(table, 3, true, state, messages));
    EXPECT_EQ(table.rowTexts(3), (QStringList{"k1", "v1", "Y"}));
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST(EnterKey, MovesRightThenToTheNextRowAndWraps) {
    struct Case {
        bool on;
        GridCell from;
        int keyAfter;
        GridCell to;
    } cases[] = {
        {true, {1, 1}, 0, {2, 1}},   // next column
        {true, {3, 2}, 0, {1, 3}},   // last column: next row, column 1
        {true, {3, 4}, 0, {1, 1}},   // last cell: back to row 1
        {true, {0, 2}, 0, {0, 2}},   // fixed column: consumed, no move
        {true, {2, 0}, 0, {2, 0}},   // header row: consumed, no move
        {false, {1, 1}, 13, {1, 1}}, // setting off: left to the grid
    };
    for (const Case &c : cases) {
        int key = 13;
        GridCell cell = c.from;
        // The sizes 4 and 5 include the fixed column and the header row, so the last data cell is
        // column 3, row 4. A key set to 0 means that it was consumed.
        Grid_Enter_Key(c.on, key, cell, 4, 5);
        EXPECT_EQ(key, c.keyAfter);
        EXPECT_EQ(cell, c.to) << c.from.col << "," << c.from.row;
    }
    // A key other than Enter passes through with the cell unmoved, even with the setting on.
    int other = 'a';
    GridCell cell{1, 1};
    Grid_Enter_Key(true, other, cell, 4, 5);
    EXPECT_EQ(other, 'a');
    EXPECT_EQ(cell, (GridCell{1, 1}));
}

} // namespace
