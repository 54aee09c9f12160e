/*
 * Checks AdvancePolls without a window or a network: descriptions go into both grids, the write
 * column of the status grid becomes a bitmap, and decoded replies fill the read columns. Cells are
 * addressed as column, then row, and rows count from 1 while the bitmap and the reply lists count
 * from 0. In the status grid column 1 is what was read, column 2 what will be written and column 3
 * the description; in the error grid column 1 is the counter and column 2 the description.
 */
#include "options/AdvancePolls.h"
#include "options/AdvanceCommands.h"

#include <gtest/gtest.h>

namespace {

using AdvanceCommands::Polls;
using AdvanceCommands::Reply;

TEST(AdvancePolls, DescriptionsFillBothGridsAndNoneOutlivesItsPoll) {
    AdvancePolls polls;
    EXPECT_EQ(polls.status().dataRows(), Polls);
    EXPECT_EQ(polls.errors().dataRows(), Polls);
    EXPECT_EQ(polls.status().definition().gridName, "ACG");
    EXPECT_EQ(polls.errors().definition().gridName, "ACG2");
    EXPECT_EQ(polls.status().listItems(2), QStringList({"Enable", "Disable"}));

    polls.status().setCell(1, 1, AdvancePolls::Disable);
    polls.status().setCell(2, 3, AdvancePolls::Disable);
    polls.showDescriptions({"a", "b", "c"});
    // The second list is shorter, so row 3 must lose its "c". Each call also sets the write column
    // back to "Enable", which undoes the "Disable" set in row 3 above.
    polls.showDescriptions({"first", "second"});
    for (EditorTable *grid : {&polls.status(), &polls.errors()}) {
        const int description = grid == &polls.status() ? 3 : 2;
        EXPECT_EQ(grid->cell(description, 1), "first");
        EXPECT_EQ(grid->cell(description, 2), "second");
        EXPECT_EQ(grid->cell(description, 3), "");
    }
    for (int r : {1, 3, Polls})
        EXPECT_EQ(polls.status().cell(2, r), "Enable") << r;
    // What was read stays.
    EXPECT_EQ(polls.status().cell(1, 1), "Disable");
}

TEST(AdvancePolls, WriteColumnBecomesTheBitmapAndCopyTakesOnlyWhatWasRead) {
    AdvancePolls polls;
    polls.showDescriptions({});
    polls.status().setCell(2, 1, AdvancePolls::Disable);
    polls.status().setCell(2, Polls, AdvancePolls::Disable);
    // True means disabled, and row r is element r - 1.
    QList<bool> expected(Polls);
    expected[0] = expected[Polls - 1] = true;
    EXPECT_EQ(polls.disabledToWrite(), expected);

    // Row 2 is copied as "Disable" and the last row as "Enable", which clears its earlier
    // "Disable". Row 1 was never read and row 3 holds "--", so both keep the "Disable" in their
    // write cells. That leaves elements 0, 1 and 2 true.
    polls.status().setCell(1, 2, AdvancePolls::Disable);
    polls.status().setCell(1, Polls, AdvancePolls::Enable);
    polls.status().setCell(1, 3, "--");
    polls.status().setCell(2, 3, AdvancePolls::Disable);
    polls.copyReadToWrite();
    expected = QList<bool>(Polls);
    expected[0] = expected[1] = expected[2] = true;
    EXPECT_EQ(polls.disabledToWrite(), expected);
}

TEST(AdvancePolls, RepliesFillTheReadColumnAsFarAsTheyReach) {
    AdvancePolls polls;
    Reply status;
    status.kind = Reply::Status;
    // Three values fill three rows; row 4 stays empty and does not fall back to "Enable".
    status.disabled = {true, false, true};
    polls.showReply(status);
    EXPECT_EQ(polls.status().cell(1, 1), "Disable");
    EXPECT_EQ(polls.status().cell(1, 2), "Enable");
    EXPECT_EQ(polls.status().cell(1, 3), "Disable");
    EXPECT_EQ(polls.status().cell(1, 4), "");

    Reply errors;
    errors.kind = Reply::Errors;
    errors.counters = {7, 4294967295u};
    polls.showReply(errors);
    EXPECT_EQ(polls.errors().cell(1, 1), "7");
    EXPECT_EQ(polls.errors().cell(1, 2), "4294967295");
    EXPECT_EQ(polls.errors().cell(1, 3), "");

    // Both lists are filled on purpose: if the kind were not looked at, row 1 would turn to
    // "Enable" and the counter from 7 to 1.
    for (Reply::Kind kind : {Reply::TransparentMode, Reply::Ignored}) {
        Reply other;
        other.kind = kind;
        other.disabled = {false};
        other.counters = {1};
        polls.showReply(other);
        EXPECT_EQ(polls.status().cell(1, 1), "Disable") << kind;
        EXPECT_EQ(polls.errors().cell(1, 1), "7") << kind;
    }
}

} // namespace
