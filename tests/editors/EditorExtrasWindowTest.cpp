// What some editor windows add to the common frame: extra buttons, header and
// button hints, copy and paste between two windows.
#include "GridDriver.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "editors/GridBody.h"
#include "widgets/LbButton.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void whileOpen(EditorFrame &frame, const std::function<void()> &steps) {
    whileModal(frame, steps);
}

void click(EditorFrame &frame, const char *button) {
    clickChild(frame, QLatin1String(button));
}

// Counts the attribute as written in the saved bytes, so the result does not depend on the
// editor's own reader.
int ticked(const QByteArray &file) {
    return static_cast<int>(file.count("Enable_ReStart=\"Y\""));
}

TEST(RestartWindow, SelectAllThenCancelKeepsTheFileAndClearAllThenOkWritesEveryRow) {
    TestProgram p;
    startWithConfiguration(p);
    EditorFrame &frame = *p.program().windows().editor("TFReStart_Devices");
    const QString file = "PROJECTS/X/ReStart_Devices.xml";
    whileOpen(frame, [&] {
        EXPECT_EQ(frame.findChild<LbButton *>("Btn_SelectAll")->text(), p.state().T(2404));
        click(frame, "Btn_SelectAll");
        EXPECT_EQ(frame.grid(0)->table().cell(1, 127), "Y");
        click(frame, "Btn_Cancel");
    });
    // No file existed before the window opened, so Cancel must not create one, although the grid
    // already showed "Y" in row 127.
    EXPECT_FALSE(QFileInfo::exists(p.path(file)));

    whileOpen(frame, [&] {
        click(frame, "Btn_SelectAll");
        click(frame, "Btn_OK");
    });
    EXPECT_EQ(ticked(p.readFile(file)), 127);
    whileOpen(frame, [&] {
        EXPECT_EQ(frame.grid(0)->table().cell(1, 64), "Y"); // read back from the file
        // The table holds 127 ticks read from the file at this point, so the later count of "N"
        // shows that OK replaced the saved rows.
        click(frame, "Btn_ClearAll");
        click(frame, "Btn_OK");
    });
    const QByteArray cleared = p.readFile(file);
    EXPECT_EQ(ticked(cleared), 0);
    EXPECT_EQ(cleared.count("Enable_ReStart=\"N\""), 127);
}

TEST(J1939Windows, HeaderAndButtonHintsComeFromTheTextTable) {
    TestProgram p;
    startWithConfiguration(p);
    EditorFrame &receive = *p.program().windows().editor("TFReceiveJ1939");
    EditorFrame &transmit = *p.program().windows().editor("TFTransmitJ1939");
    // The windows are not opened in this test, so body() is called on both before their buttons
    // and grid are looked up.
    receive.body();
    transmit.body();
    EXPECT_EQ(receive.findChild<LbButton *>("Btn_CopyRow")->toolTip(), p.state().T(1533));
    // The same button has no hint in one window and text 1628 in the other, so hints belong to a
    // window and not to the button's name.
    EXPECT_TRUE(receive.findChild<LbButton *>("Btn_OK")->toolTip().isEmpty());
    EXPECT_EQ(transmit.findChild<LbButton *>("Btn_OK")->toolTip(), p.state().T(1628));
    EditorGrid *grid = receive.grid(0);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), p.state().T(1536));
}

// Each window has its own copy flag, cleared when it is shown: a row copied in
// the receive window is refused by the transmit window, which has copied nothing
// since it opened; its own copied row pastes.
TEST(J1939Windows, ARowCopiedInOneWindowDoesNotPasteIntoTheOther) {
    TestProgram p;
    startWithConfiguration(p);
    EditorFrame &receive = *p.program().windows().editor("TFReceiveJ1939");
    EditorFrame &transmit = *p.program().windows().editor("TFTransmitJ1939");
    whileOpen(receive, [&] {
        typeInto(receive.grid(0), 2, 1, "0xFEF1");
        click(receive, "Btn_CopyRow");
    });
    // The clipboard is in the shared program state and does hold the row's 8 texts. The refusal
    // below therefore comes from the transmit window's own flag and not from an empty clipboard.
    EXPECT_EQ(p.state().Row_Clipboard.size(), 8);
    whileOpen(transmit, [&] {
        EditorGrid *grid = transmit.grid(0);
        // The cell is given as column, then row: this selects row 2 as the target of the paste.
        grid->setCurrentCell({1, 2});
        click(transmit, "Btn_PasteRow");
        EXPECT_EQ(p.messages.errors, QStringList{p.state().T(1802)});
        // Now the window copies a row of its own: "3" goes into row 1, which is copied, and the
        // paste must put it in row 2.
        typeInto(grid, 1, 1, "3");
        grid->setCurrentCell({1, 1});
        click(transmit, "Btn_CopyRow");
        grid->setCurrentCell({1, 2});
        click(transmit, "Btn_PasteRow");
        EXPECT_EQ(grid->table().cell(1, 2), "3");
    });
    // Still the one error from the first paste, so the second went through without a message.
    EXPECT_EQ(p.messages.errors.size(), 1);
}

} // namespace
