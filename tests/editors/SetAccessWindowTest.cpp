/*
 * Drives the Modbus access editor inside a running program: it types into the read and write
 * tables, presses the buttons and compares the saved XML or the reloaded cells. Each test loads a
 * configuration first, then reaches the window through openFromMainWindow, whose steps run while
 * the editor is modal. Those steps end with a button that closes the window, and the file is
 * compared only after that.
 */
#include "GridDriver.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "widgets/LbButton.h"

#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char *kFile = "PROJECTS/X/Modbus_Access.xml";

class SetAccessWindow : public ::testing::Test {
protected:
    EditorFrame &window() { return *p.program().windows().editor("TFSetAccess"); }
    void click(const char *name) { clickChild(window(), QLatin1String(name)); }
    // Opens the editor through the main window's (hidden) button and runs steps while it is open.
    void openFromMainWindow(const std::function<void()> &steps) {
        whileModal(window(), steps, [&] { p.program().mainWindow().findChild<LbButton *>("Btn_Set_Access")->click(); });
    }
    TestProgram p;
};

TEST_F(SetAccessWindow, EditsBothTablesAndSaves) {
    // The two sizes differ so that a table bounded by the wrong one shows up: the position list
    // must offer 10 entries for read and 40 for write.
    startWithConfiguration(p, "<Par_Gen><EtherNetIP_NB_Input>40</EtherNetIP_NB_Input>"
                              "<EtherNetIP_NB_Output>10</EtherNetIP_NB_Output></Par_Gen>");
    EXPECT_EQ(window().size(), QSize(844, 337));
    EXPECT_EQ(window().windowTitle(), "Set Modbus Access");
    EXPECT_EQ(window().findChild<LbButton *>("Btn_CopyRow"), nullptr);
    openFromMainWindow([&] {
        EditorGrid *read = window().grid(0);
        EditorGrid *write = window().grid(1);
        // One size per table: the read table is bounded by the output size, the write table by the input size.
        EXPECT_EQ(listOf(read, 7, 1).size(), 10);
        auto *tabs = window().findChild<QTabWidget *>("PageControl1");
        tabs->setCurrentIndex(1);
        EXPECT_EQ(listOf(write, 8, 1).size(), 40);
        tabs->setCurrentIndex(0);
        typeInto(read, 1, 1, "247");
        chooseFromList(read, 2, 1, "Coil Status");
        typeInto(read, 3, 1, "$10");
        typeInto(read, 4, 1, "16");
        typeInto(read, 5, 1, "100");
        typeInto(read, 6, 1, "0");
        chooseFromList(read, 7, 1, "8");
        chooseFromList(read, 8, 1, "3"); // ends at byte 8 + 18 div 8 = 10: too far
        typeInto(read, 10, 1, "coils");
        click("Btn_OK");
        EXPECT_EQ(
            p.messages.errors,
            QStringList{"Error row 1!! [Modbus Read] Too many bytes to save starting from the Position indicate"});
        // With bit 0 the 16 points end at byte 8 + 15 div 8 = 9, the last of the 10 bytes, so the
        // same row is now accepted.
        chooseFromList(read, 8, 1, "0");

        tabs->setCurrentIndex(1);
        typeInto(write, 1, 1, "1");
        chooseFromList(write, 2, 1, "Holding Register");
        typeInto(write, 3, 1, "0");
        typeInto(write, 4, 1, "5");
        typeInto(write, 5, 1, "0");
        toggleCheck(write, 6, 1);
        typeInto(write, 7, 1, "1");
        // Five 16-bit registers from byte 30 fill bytes 30 to 39, which just fits the size of 40.
        chooseFromList(write, 8, 1, "30");
        click("Btn_OK");
        EXPECT_FALSE(window().isVisible());
    });
    // Still the single error from the first OK, so the second OK raised none.
    EXPECT_EQ(p.messages.errors.size(), 1);
    // Cells are stored as typed, so the address keeps its $ form, and untouched cells such as Swap
    // become empty attributes.
    EXPECT_EQ(p.readFile(kFile),
              "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"247\" Type=\"Coil Status\" Address=\"$10\" "
              "NPoint=\"16\" PollTime=\"100\" MaxError=\"0\" Position=\"8\" Bit=\"0\" Swap=\"\" Mnemonic=\"coils\"/>"
              "</Modbus_Read><Modbus_Write><row Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"5\" "
              "PollTime=\"0\" OnChange=\"Y\" MaxError=\"1\" Position=\"30\" Bit=\"\" Swap=\"\" Mnemonic=\"\"/>"
              "</Modbus_Write></EtherNetIP_to_Modbus>");
}

TEST_F(SetAccessWindow, CancelWritesNothingAndTheNextShowStartsFromTheFile) {
    startWithConfiguration(p);
    // This row has no Swap and the file has no Modbus_Write. A save would add both, as the test
    // above shows, so the byte comparison at the end catches a rewrite.
    const QByteArray stored = "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"2\" Type=\"Input Register\" "
                              "Address=\"0\" NPoint=\"1\" PollTime=\"1\" MaxError=\"0\" Position=\"0\" Bit=\"\" "
                              "Mnemonic=\"m\"/></Modbus_Read></EtherNetIP_to_Modbus>";
    p.writeFile(kFile, stored);
    openFromMainWindow([&] {
        EditorGrid *read = window().grid(0);
        EXPECT_EQ(read->table().cell(9, 1), "N"); // absent Swap
        // Leaves both a cleared cell and a new second row pending, so the next show has an edit
        // and an addition to discard.
        typeInto(read, 1, 1, "");
        typeInto(read, 1, 2, "5");
        click("Btn_Cancel");
    });
    openFromMainWindow([&] {
        EXPECT_EQ(window().grid(0)->table().cell(1, 1), "2");
        EXPECT_EQ(window().grid(0)->table().usedRows(), 1);
        click("Btn_Cancel");
    });
    EXPECT_EQ(p.readFile(kFile), stored);
}

} // namespace
