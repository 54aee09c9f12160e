/*
 * Drives the Modbus TCP master editor through its real window: the tests put parameter and table
 * files into a test project, open the window modally, type and click as a user would, then compare
 * the saved file byte for byte and check the messages shown. The fixture owns one TestProgram,
 * which holds the window, the project files, the option state, the recorded messages and the
 * queued answers. Files and options have to be in place before the window opens, because the
 * opening loads them. Grid 0 is the read table and grid 1 the write table, each on its own tab
 * page.
 */
#include "GridDriver.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "editors/GridBody.h"
#include "widgets/LbButton.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char *kFile = "PROJECTS/X/Modbus_TCP_Master_Access.xml";

// Swap_Word is left out of the row on purpose. Loading has to fill it in and a save writes it out,
// so a file that still equals kStored has not been saved again by the editor.
const QByteArray kStored =
    "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read>"
    "<row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
    "NPoint=\"2\" PollTime=\"100\" MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"Y\" Mnemonic=\"first\"/>"
    "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus_TCP_Master>";

class TcpMasterWindow : public ::testing::Test {
protected:
    EditorFrame &window() { return *p.program().windows().editor("TFModbus_TCP_Master_Set_Access"); }
    EditorGrid *grid(int t) { return window().grid(t); }
    void click(const char *name) { clickChild(window(), QLatin1String(name)); }
    // The steps run while the window is up, and each caller ends them with a click on OK or Cancel
    // that closes it. Checks placed after the call therefore see the files as the closed window
    // left them.
    void whileOpen(const std::function<void()> &steps) { whileModal(window(), steps); }
    TestProgram p;
};

TEST_F(TcpMasterWindow, CreatedWithItsFrame) {
    p.start();
    EXPECT_EQ(window().windowTitle(), "Set Modbus TCP Master Access");
    EXPECT_EQ(window().size(), QSize(980, 337));
    // The controls are built when the window is first shown; building them now shows what the user will see.
    EXPECT_FALSE(window().bodyBuilt());
    EXPECT_EQ(window().findChild<QLabel *>("L_SW_Code"), nullptr);
    // Has to come before the lookups below, which dereference the labels without a check.
    window().body();
    EXPECT_EQ(window().findChild<QLabel *>("L_SW_Code")->text(), "CQ40311");
    EXPECT_EQ(window().findChild<QLabel *>("L_SW_Desc")->text(), "Modbus TCP Master Access Definition");
    const char *buttons[] = {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
    const char *captions[] = {"OK", "Cancel", "Delete Row", "Insert Row", "Copy Row", "Paste Row"};
    for (int i = 0; i < 6; ++i) {
        auto *b = window().findChild<LbButton *>(buttons[i]);
        ASSERT_NE(b, nullptr) << buttons[i];
        // The step of 118 is the width of 110 plus a gap of 8: button 2 starts at 16 + 236 = 252,
        // and the last one ends at 606 + 110 = 716, well inside the width of 980.
        EXPECT_EQ(b->geometry(), QRect(16 + 118 * i, 6, 110, 28)) << buttons[i];
        EXPECT_EQ(b->text(), captions[i]);
    }
    auto *tabs = window().findChild<QTabWidget *>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(1), "Modbus Write");
    EXPECT_EQ(grid(0)->objectName(), "ACG_Modbus_Read");
    EXPECT_EQ(grid(0)->parentWidget()->objectName(), "TS_Modbus_Read");
    EXPECT_EQ(grid(0)->table().dataRows(), 512);
    EXPECT_EQ(grid(1)->table().gridColumns(), 15);
    EXPECT_EQ(grid(0)->table().headerText(11), "Swap");
    // The write table has one column more than the read table ahead of its position column, so
    // Position is 10 here against 9 there, and Mnemonic 14 against 13.
    EXPECT_EQ(grid(1)->table().headerText(14), "Mnemonic");
}

TEST_F(TcpMasterWindow, LoadsEditsThroughTheCellEditorsAndSaves) {
    // The two sizes differ so that the list lengths below tell which area feeds which table.
    startWithConfiguration(p, "<Par_Gen><EtherNetIP_NB_Input>30</EtherNetIP_NB_Input>"
                              "<EtherNetIP_NB_Output>20</EtherNetIP_NB_Output></Par_Gen>");
    p.writeFile(kFile, kStored);
    whileOpen([&] {
        // Input area first, then output area, as the parameter file names them.
        EXPECT_EQ(window().gridBody()->sizes(), (QList<qint32>{30, 20}));
        EditorGrid *read = grid(0);
        EXPECT_EQ(read->table().cell(13, 1), "first");
        EXPECT_EQ(read->table().cell(12, 1), "N"); // Swap_Word absent from the file
        // The areas cross over: positions for Modbus reads come from the output size of 20,
        // positions for writes from the input size of 30.
        EXPECT_EQ(listOf(read, 9, 2).size(), 20);
        auto *tabs = window().findChild<QTabWidget *>("PageControl1");
        // Qt shows the widgets of the current page only, so the page is changed before a cell
        // editor of grid 1 is used, and changed back before the read table is edited.
        tabs->setCurrentIndex(1);
        EXPECT_EQ(listOf(grid(1), 10, 1).size(), 30);
        tabs->setCurrentIndex(0);
        typeInto(read, 1, 2, "10.0.0.2");
        // The port is typed in hexadecimal (0x1F6 is 502) and expected back in that spelling: the
        // file keeps the text of the cell, not its number.
        typeInto(read, 2, 2, "0x1F6");
        typeInto(read, 3, 2, "7");
        chooseFromList(read, 4, 2, "Input Register");
        typeInto(read, 5, 2, "100");
        typeInto(read, 6, 2, "4");
        typeInto(read, 7, 2, "250");
        typeInto(read, 8, 2, "0");
        chooseFromList(read, 9, 2, "12");
        // Ticking a blank cell gives "Y". Swap of this row is never touched, so it is saved as an
        // empty text and not as "N".
        toggleCheck(read, 12, 2);
        toggleCheck(read, 11, 1); // Y -> N
        click("Btn_OK");
        EXPECT_FALSE(window().isVisible());
    });
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.join("|").toStdString();
    QByteArray expected = kStored;
    // Row 1 gains the Swap_Word value filled in by the load, and the typed row 2 follows it with
    // its attributes in column order.
    expected.replace("Swap=\"Y\" Mnemonic=\"first\"/>",
                     "Swap=\"N\" Swap_Word=\"N\" Mnemonic=\"first\"/>"
                     "<row IP_Address=\"10.0.0.2\" Port=\"0x1F6\" Slave_ID=\"7\" Type=\"Input Register\" "
                     "Address=\"100\" NPoint=\"4\" PollTime=\"250\" MaxError=\"0\" Position=\"12\" Bit=\"\" "
                     "Swap=\"\" Swap_Word=\"Y\" Mnemonic=\"\"/>");
    EXPECT_EQ(p.readFile(kFile), expected);
}

TEST_F(TcpMasterWindow, AFailedCheckKeepsTheWindowOpenAndWritesNothing) {
    startWithConfiguration(p);
    whileOpen([&] {
        EditorGrid *write = grid(1);
        auto *tabs = window().findChild<QTabWidget *>("PageControl1");
        tabs->setCurrentIndex(1);
        // Column 4 is absent because it is chosen from a list. NPoint 124 is one above the limit
        // of 123 and is the fault that gets reported.
        const std::pair<int, const char *> cells[] = {{1, "10.0.0.1"}, {2, "1"}, {3, "1"}, {5, "0"}, {6, "124"}};
        for (const auto &[col, text] : cells)
            typeInto(write, col, 1, text);
        chooseFromList(write, 4, 1, "Holding Register");
        // Leaves the page with the fault, so that finding page 1 current after OK proves that the
        // failed check switched to it.
        tabs->setCurrentIndex(0);
        click("Btn_OK");
        EXPECT_TRUE(window().isVisible());
        // The user is taken to the cell at fault.
        EXPECT_EQ(tabs->currentIndex(), 1);
        // A GridCell is column first, then row: column 6 is NPoint.
        EXPECT_EQ(write->currentCell(), (GridCell{6, 1}));
        click("Btn_Cancel");
    });
    EXPECT_EQ(p.messages.errors, QStringList{"Error row 1!! [Modbus Write] NPoint must be between 1 and 123"});
    EXPECT_FALSE(QFile::exists(p.path(kFile)));
}

TEST_F(TcpMasterWindow, RowButtonsEnterKeyAndTitleDoubleClick) {
    startWithConfiguration(p);
    p.writeFile(kFile, kStored);
    // The Return key and title double-click steps below rely on these two options.
    p.state().enable_jump_field_tables = true;
    p.state().Double_Click_Auto_Size = true;
    whileOpen([&] {
        EditorGrid *read = grid(0);
        auto *tabs = window().findChild<QTabWidget *>("PageControl1");
        EXPECT_EQ(read->currentCell(), (GridCell{1, 1}));
        QTest::keyClick(read, Qt::Key_Return);
        EXPECT_EQ(read->currentCell(), (GridCell{2, 1}));

        click("Btn_CopyRow");
        // The copied row is remembered for each grid separately, which is why pasting into the
        // write table is refused although the read table has a copy.
        EXPECT_TRUE(window().copied(0));
        EXPECT_FALSE(window().copied(1));
        tabs->setCurrentIndex(1);
        click("Btn_PasteRow");
        EXPECT_EQ(p.messages.errors, QStringList{"Error!!! Copy a valid row before Paste it"});
        tabs->setCurrentIndex(0);
        read->setCurrentCell({1, 2});
        click("Btn_PasteRow"); // an empty row: no question
        EXPECT_EQ(read->table().rowTexts(2), read->table().rowTexts(1));

        // Makes the two equal rows distinguishable, so that the checks after the deletion show
        // which one went.
        read->table().setCell(13, 2, "second");
        // Answers are used in order: the first deletion is refused and the second confirmed. Both
        // questions name row 2, since the refusal leaves the current cell where it was.
        p.messages.answers << false << true;
        click("Btn_DelRow");
        click("Btn_DelRow");
        EXPECT_EQ(p.messages.questions, QStringList(2, "Are you sure to delete the Row number 2"));
        EXPECT_EQ(read->table().cell(13, 1), "first");
        EXPECT_EQ(read->table().usedRows(), 1);
        read->setCurrentCell({1, 1});
        click("Btn_InsRow");
        // The inserted blank row is now row 1, and used rows end at the first empty key. The count
        // is therefore 0 although "first" still exists in row 2.
        EXPECT_EQ(read->table().usedRows(), 0);
        EXPECT_EQ(read->table().cell(13, 2), "first");

        read->table().setCell(13, 3, QString(60, 'w'));
        QHeaderView *titles = read->horizontalHeader();
        // Header sections count from 0 and table columns from 1, so section 12 is column 13, where
        // the long text was just set.
        const int before = read->columnWidth(12);
        QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {},
                           QPoint(titles->sectionViewportPosition(12) + 20, titles->height() / 2));
        EXPECT_GT(read->columnWidth(12), before);
        click("Btn_Cancel");
    });
    EXPECT_EQ(p.readFile(kFile), kStored);
}

TEST_F(TcpMasterWindow, AFileThatIsNotWellFormedIsReportedAndTheWindowStillOpens) {
    startWithConfiguration(p);
    p.writeFile(kFile, "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read>");
    whileOpen([&] {
        EXPECT_EQ(grid(0)->table().usedRows(), 0);
        click("Btn_Cancel");
    });
    // Stops the test here when nothing was reported, because first() needs a list that is not
    // empty.
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors.first().contains("Modbus_TCP_Master_Access.xml"));
}

} // namespace
