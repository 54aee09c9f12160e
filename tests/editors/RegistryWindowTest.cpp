// One test over every registered table editor, through its real window.
#include "GridDriver.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "editors/EditorRegistry.h"
#include "editors/GridBody.h"
#include "widgets/LbButton.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The first free-text column that is not the key: an edit there never makes a row used.
int textColumnBesidesKey(const TableDefinition &t) {
    // Column numbers count from 1, as in the grid, while the list counts from 0. Read-only columns
    // are passed over because nothing can be typed into them.
    for (int c = 1; c <= t.columns.size(); ++c) {
        if (t.columns.at(c - 1).kind == CellKind::Text && !t.columns.at(c - 1).readOnly && c != t.keyColumn)
            return c;
    }
    // 0 is no valid column number here and tells the caller that none was found.
    return 0;
}

// Opens the editor as the user does (its main-window button, where it has one) and runs steps.
void whileOpen(TestProgram &p, EditorFrame &frame, const std::function<void()> &steps) {
    // An empty name means that the main window has no button for this editor, and the frame is
    // then run directly. Otherwise the click also tests that the button is connected to the right
    // window.
    const QString button = frame.declaration().button.objectName;
    whileModal(frame, steps, [&] {
        if (button.isEmpty())
            frame.exec();
        else
            p.program().mainWindow().findChild<LbButton *>(button)->click();
    });
}

// Each grid editor's file with one used row whose Mnemonic is "a", written as
// the editor writes it; the round trip types "7" into that Mnemonic.
QByteArray rows(int count, const char *row) {
    // Fills up the tables that are saved with a fixed number of rows: 1 + 126 = 127 restart rows
    // and 1 + 511 = 512 default values.
    QByteArray all;
    for (int i = 0; i < count; ++i)
        all += row;
    return all;
}

QByteArray literalFile(const QString &windowClass) {
    // Built once and looked up by window class. A literal has to list each attribute in the order
    // the editor writes it, with the version comment where the editor adds one, because the result
    // is compared byte for byte. Mnemonic="a" occurs once in each literal, so the later
    // replacement changes exactly one cell.
    static const QHash<QString, QByteArray> files{
        {"TFModbus_TCP_Master_Set_Access",
         "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read><row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" "
         "Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" PollTime=\"100\" MaxError=\"3\" Position=\"0\" "
         "Bit=\"\" Swap=\"Y\" Swap_Word=\"N\" Mnemonic=\"a\"/></Modbus_Read><Modbus_Write/>"
         "</EtherNetIP_to_Modbus_TCP_Master>"},
        {"TFSetAccess", "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\" Type=\"Holding Register\" "
                        "Address=\"0\" NPoint=\"2\" PollTime=\"100\" MaxError=\"3\" Position=\"0\" Bit=\"\" "
                        "Swap=\"Y\" Mnemonic=\"a\"/></Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus>"},
        {"TFSet_SDO_Server_Access",
         "<EtherNetIP_to_SDO_CANopen><SDO_Read><row Index=\"0x2000\" SubIndex=\"3\" NByte=\"2\" Address_B1=\"0\" "
         "Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"a\"/></SDO_Read><SDO_Write/>"
         "</EtherNetIP_to_SDO_CANopen>"},
        {"TFSet_SDO_Client_Access",
         "<EtherNetIP_to_SDO_CANopen><SDO_Read><row Device_ID=\"5\" Index=\"0x1800\" SubIndex=\"1\" NByte=\"1\" "
         "Poll_Time=\"0\" Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"a\"/>"
         "</SDO_Read><SDO_Write/></EtherNetIP_to_SDO_CANopen>"},
        {"TFSet_PDO_Access",
         "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" Dimension=\"2\" Address_B1=\"0\" "
         "Address_B2=\"1\" Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" Address_B7=\"\" "
         "Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"a\"/></Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>"},
        {"TFNodeGuard", "<Node_Guarding><row NodeID=\"3\" GuardTime=\"100\" LifeTimeFactor=\"3\" Mnemonic=\"a\"/>"
                        "</Node_Guarding><!--SW_VERSION = 1.303-->"},
        {"TFReStart_Devices", "<Enable_ReStart_CANopen><row Enable_ReStart=\"Y\" Mnemonic=\"a\"/>" +
                                  rows(126, "<row Enable_ReStart=\"N\" Mnemonic=\"\"/>") +
                                  "</Enable_ReStart_CANopen><!--SW_VERSION = 1.303-->"},
        {"TFCAN_Rec_Frames",
         "<PROFINET_to_Receive_CAN><Receive_Frames><row Cob_Id=\"0x181\" Type=\"2.0A (11 bits)\" Dimension=\"8\" "
         "TimeOut=\"0\" Mnemonic=\"a\"/></Receive_Frames></PROFINET_to_Receive_CAN><!--SW_VERSION = 1.100-->"},
        {"TFCAN_Send_Frame",
         "<PROFINET_to_Send_CAN><Send_Frames><row Cob_Id=\"385\" Type=\"2.0A (11 bits)\" Dimension=\"3\" "
         "Send_Type=\"On Data Change\" Timer_Send=\"0\" Mnemonic=\"a\"/></Send_Frames></PROFINET_to_Send_CAN>"
         "<!--SW_VERSION = 1.100-->"},
        {"TFReceiveNMEA", "<Receive_NMEA_2000><row PGN=\"1\" SA=\"2\" TP=\"N\" FP=\"N\" TP_Start=\"\" "
                          "TP_NByte=\"\" Delete=\"N\" Mnemonic=\"a\"/></Receive_NMEA_2000>"},
        {"TFTransmitNMEA", "<Transmit_NMEA_2000><row Priority=\"3\" PGN=\"5\" SA=\"1\" TP=\"N\" FP=\"N\" "
                           "TP_NByte=\"\" T_Type=\"On Data Change\" SendTimer=\"\" Mnemonic=\"a\"/>"
                           "</Transmit_NMEA_2000>"},
        {"TFReceiveJ1939", "<Receive_J1939><row DataPage=\"1\" PGN=\"2\" SA=\"3\" TP=\"N\" TP_Start=\"\" "
                           "TP_NByte=\"\" Delete=\"N\" Mnemonic=\"a\"/></Receive_J1939>"},
        {"TFTransmitJ1939", "<Receive_J1939><row Priority=\"3\" DataPage=\"0\" PGN=\"5\" SA=\"1\" "
                            "TP_NumByte=\"8\" On_Request=\"N\" On_Data_Change=\"N\" On_Timer=\"N\" "
                            "Send_Timer=\"\" Mnemonic=\"a\"/></Receive_J1939>"},
        {"TFDMXDefVal", "<DMX_Default_Values><Row Default_Value=\"7\" Mnemonic=\"a\"/>" +
                            rows(511, "<Row Default_Value=\"0\" Mnemonic=\"\"/>") +
                            "</DMX_Default_Values><!--SW_VERSION = 1.101-->"},
    };
    // An unknown class gives an empty array, which the caller asserts against. A newly registered
    // grid editor therefore fails until it gets an entry above.
    return files.value(windowClass);
}

// Found by attribute name and not by position, since the tables place this column differently. 0
// again means none.
int mnemonicColumn(const TableDefinition &t) {
    for (int c = 1; c <= t.columns.size(); ++c) {
        if (t.columns.at(c - 1).attribute == QLatin1String("Mnemonic"))
            return c;
    }
    return 0;
}

// A byte-map window through its frame: two frames, the second of three bytes.
class ByteMapThroughTheFrame {
public:
    explicit ByteMapThroughTheFrame(const EditorDeclaration &d)
        : m_rec(d.windowClass == QLatin1String("TF_Rec_Info")),
          m_info(QStringLiteral("PROJECTS/X/") + (m_rec ? "Receive_Info.xml" : "Send_Info.xml")) {
        // The project has to be started before the frame list and the info file are written into
        // it.
        startWithConfiguration(p);
        frame = p.program().windows().editor(d.windowClass);
    }
    // The argument is the Dimension of the second frame: "3" gives a list that loads, "x" one
    // whose load stops after the first frame.
    void frames(const char *secondDimension) {
        const QByteArray kind = m_rec ? "Receive" : "Send";
        // The two lists differ in their timing attributes, and an absent attribute would make the
        // load fail.
        const QByteArray extra = m_rec ? "TimeOut=\"0\"" : "Send_Type=\"On Timer\" Timer_Send=\"10\"";
        QByteArray rows;
        for (const auto &[cob, dim] : {std::pair{"0x181", "2"}, std::pair{"0x201", secondDimension}})
            rows += QByteArray("<row Cob_Id=\"") + cob + "\" Type=\"2.0A (11 bits)\" Dimension=\"" + dim + "\" " +
                    extra + " Mnemonic=\"\"/>";
        p.writeFile("PROJECTS/X/" + kind + "_Frame.xml", "<PROFINET_to_" + kind + "_CAN><" + kind + "_Frames>" + rows +
                                                             "</" + kind + "_Frames></PROFINET_to_" + kind + "_CAN>");
    }
    // The info file as the window writes it, the first frame's bytes b1 and b2, the second's 3, 4, b23.
    QByteArray info(const char *b1, const char *b23 = "5") const {
        // Takes the two bytes the tests vary. The rest is fixed, so one call describes the
        // complete expected file.
        const QByteArray root = m_rec ? "Receive_Frames_Info" : "Send_Frames_Info";
        // B4 to B8 lie beyond the dimensions of both frames, 2 and 3, and the window writes 65535
        // there.
        const QByteArray none = " B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" B8=\"65535\"/>";
        // B3 is 65535 in the first row, whose frame has two bytes, but a real value in the second,
        // whose frame has three.
        return "<" + root + "><row B1=\"" + b1 + "\" B2=\"2\" B3=\"65535\"" + none + "<row B1=\"3\" B2=\"4\" B3=\"" +
               b23 + "\"" + none + "</" + root + "><!--SW_VERSION = 1.100-->";
    }
    // Fields are numbered from 1, matching B1 to B8 in the file.
    QLineEdit *edit(int k) { return frame->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(k)); }
    QListWidget *list() { return frame->findChild<QListWidget *>("ListBox1"); }
    LbButton *ok() { return frame->findChild<LbButton *>("Btn_OK"); }
    void type(int k, const QString &text) {
        // The focus comes first, because the field is checked when it loses the focus. Selecting
        // the text then makes the typed keys replace it instead of adding to it.
        edit(k)->setFocus();
        edit(k)->selectAll();
        QTest::keyClicks(edit(k), text);
    }
    void open(const std::function<void()> &steps) { whileOpen(p, *frame, steps); }

    TestProgram p;
    // Points to the program's own window and is not deleted here. It is set in the constructor
    // body, once the project has been started.
    EditorFrame *frame = nullptr;
    // Must stay declared before m_info: members are initialised in the order of declaration, and
    // the path in m_info is chosen by this flag.
    bool m_rec;
    QString m_info;
};

// Opens the same window four times in one project. Each part builds on the files left by the part
// before it, so the order matters: the accepted "9" must survive the refused "999", and the stored
// 600 is what the last part finds set aside.
void byteMapThroughTheFrame(const EditorDeclaration &d) {
    ByteMapThroughTheFrame m(d);
    // The upper limit in the message differs by direction, 495 for received frames and 499 for
    // sent ones.
    const QString limit = m.m_rec ? "495" : "499";
    m.frames("3");
    m.p.writeFile(m.m_info, m.info("1"));

    // Round trip: a field edited and saved, the rest byte-exact.
    m.open([&] {
        EXPECT_EQ(m.edit(1)->text(), "1");
        m.type(1, "9");
        // A mouse event is used instead of click(), so that the focus leaves the edited field
        // first, as it does for a user.
        QTest::mouseClick(m.ok(), Qt::LeftButton);
    });
    EXPECT_TRUE(m.p.messages.errors.isEmpty()) << m.p.messages.errors.value(0).toStdString();
    EXPECT_EQ(m.p.readFile(m.m_info), m.info("9"));

    // A refused field keeps its frame, its text and the focus; one message per fault.
    m.open([&] {
        // Above both limits, so the same value serves the receive and the send window.
        m.type(1, "999");
        QListWidget *list = m.list();
        // visualItemRect gives coordinates of the viewport, so the event is sent there and not to
        // the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        // Lets queued events run before the row, the text and the focus are checked.
        QApplication::processEvents();
        EXPECT_EQ(m.p.messages.errors,
                  QStringList{"Error Byte 1!! Value have to be between 0 to " + limit + " or none"});
        // The click asked for row 1. Being back at row 0 shows that the refusal keeps the frame
        // whose field is wrong.
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(m.edit(1)->text(), "999");
        EXPECT_EQ(QApplication::focusWidget(), m.edit(1));
        // OK by the mouse leaves the field (one message) and finds the same fault (no second one).
        QTest::mouseClick(m.ok(), Qt::LeftButton);
        // One message from the click on the list and one from OK. A third would mean that OK
        // reported the same fault twice.
        EXPECT_EQ(m.p.messages.errors.size(), 2);
        EXPECT_TRUE(m.frame->isVisible());
    });
    // Still the file of the first part: the refused 999 was not written.
    EXPECT_EQ(m.p.readFile(m.m_info), m.info("9"));

    // OK checks the frame not on screen too: 600 stored for the second frame's byte 3.
    m.p.messages.errors.clear();
    // 600 exceeds both limits and belongs to the second frame, while the window opens on the
    // first. Typing could not have produced it, so it has to come from the file.
    m.p.writeFile(m.m_info, m.info("1", "600"));
    m.open([&] {
        QTest::mouseClick(m.ok(), Qt::LeftButton);
        EXPECT_EQ(m.p.messages.errors,
                  QStringList{"Error Byte 3!! Value have to be between 0 to " + limit + " or none"});
        // The window moves to the frame at fault and then to its field, so the user sees the value
        // that the message is about.
        EXPECT_EQ(m.list()->currentRow(), 1);
        // The window's own focus field: the window may not be active yet this early after opening.
        EXPECT_EQ(m.frame->focusWidget(), m.edit(3));
        EXPECT_TRUE(m.frame->isVisible());
    });
    // A refused OK writes nothing, not even the first frame, which is valid.
    EXPECT_EQ(m.p.readFile(m.m_info), m.info("1", "600"));

    // A load that stops early: the old file is kept beside the new one before the first save.
    m.p.messages.errors.clear();
    m.frames("x");
    // An earlier copy already stands there, which shows that the new one replaces it.
    m.p.writeFile(m.m_info + ".unreadable", "older");
    m.open([&] {
        // Inside a lambda a failed ASSERT leaves the lambda and not the test, so the file checks
        // after the call still run.
        ASSERT_EQ(m.p.messages.errors.size(), 1);
        const QString message = m.p.messages.errors.first();
        EXPECT_TRUE(message.contains("the attribute \"Dimension\" holds \"x\"")) << message.toStdString();
        EXPECT_TRUE(message.contains(QFileInfo(m.m_info).fileName() + ".unreadable")) << message.toStdString();
        // The frame read before the fault stays usable, and OK can save it.
        EXPECT_EQ(m.list()->count(), 1);
        QTest::mouseClick(m.ok(), Qt::LeftButton);
    });
    // The content is the info file as it stood before this opening, so the copy was made before OK
    // wrote over it, and "older" is gone.
    EXPECT_EQ(m.p.readFile(m.m_info + ".unreadable"), m.info("1", "600"));
    const QByteArray root = m.m_rec ? "Receive_Frames_Info" : "Send_Frames_Info";
    // One row for the one frame that was read. Its bytes are all 65535, although the old file held
    // 1 and 2, so no stored bytes were taken over after the failed load.
    EXPECT_EQ(m.p.readFile(m.m_info), "<" + root +
                                          "><row B1=\"65535\" B2=\"65535\" B3=\"65535\" B4=\"65535\" B5=\"65535\" "
                                          "B6=\"65535\" B7=\"65535\" B8=\"65535\"/></" +
                                          root + "><!--SW_VERSION = 1.100-->");
}

// The parameter is a pointer into the editor registry, so each registered window becomes one run
// of each test below.
class RegistryWindow : public ::testing::TestWithParam<const EditorDeclaration *> {};

TEST_P(RegistryWindow, OpensEditsCancelsAndSaves) {
    const EditorDeclaration &d = *GetParam();
    // A byte map has no grids, and the checks below would find no table to work on. It gets its
    // own test through the same frame.
    if (d.body == EditorBodyKind::ByteMap) {
        byteMapThroughTheFrame(d);
        return;
    }
    TestProgram p;
    startWithConfiguration(p);
    EditorFrame &frame = *p.program().windows().editor(d.windowClass);
    EXPECT_EQ(frame.objectName(), d.objectName);
    EXPECT_EQ(frame.windowTitle(), p.state().T(d.texts.caption));
    EXPECT_EQ(frame.size(), d.clientSize);
    // Heavy contents wait for the first showing.
    EXPECT_FALSE(frame.bodyBuilt());
    // The path is worked out from the program state, so this comes after the project has been
    // started.
    const QString path = d.path(p.state());

    whileOpen(p, frame, [&] {
        for (int t = 0; t < d.format.tables.size(); ++t) {
            const TableDefinition &def = d.format.tables.at(t);
            EditorGrid *grid = frame.grid(t);
            EXPECT_EQ(grid->objectName(), def.gridName);
            EXPECT_EQ(grid->model()->rowCount(), def.rows);
            // Column 1 is the first data column. Its text is looked up in the text table by the
            // number the declaration holds.
            EXPECT_EQ(grid->table().headerText(1), p.state().T(def.columns.first().header));
            // Editors without tab pages declare no tab sheets, and at(t) may then not be called.
            if (!d.tabSheets.isEmpty()) {
                EXPECT_EQ(grid->parentWidget()->objectName(), d.tabSheets.at(t));
            }
        }
        EditorGrid *grid = frame.grid(0);
        // Controls built on first showing must appear with the window.
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(frame.findChild<LbButton *>("Btn_OK")->isVisible());
        // Editing a column other than the key tests typing on its own, without turning row 1 into
        // a used row.
        const int col = textColumnBesidesKey(d.format.tables.first());
        ASSERT_GT(col, 0);
        typeInto(grid, col, 1, "7");
        EXPECT_EQ(grid->table().cell(col, 1), "7");
        frame.findChild<LbButton *>("Btn_Cancel")->click();
    });
    EXPECT_FALSE(QFileInfo::exists(path)) << "Cancel saves nothing";

    // Loads a file, edits a saved column, and writes exactly the file with that edit.
    const QByteArray literal = literalFile(d.windowClass);
    ASSERT_FALSE(literal.isEmpty()) << "no literal file for " << d.windowClass.toStdString();
    p.writeFile("PROJECTS/X/" + d.fileName, literal);
    // Opens the same frame a second time, which has to load the new file over whatever the
    // cancelled opening left in the grid.
    whileOpen(p, frame, [&] {
        const int col = mnemonicColumn(d.format.tables.first());
        ASSERT_GT(col, 0);
        EXPECT_EQ(frame.grid(0)->table().cell(col, 1), "a");
        typeInto(frame.grid(0), col, 1, "7");
        frame.findChild<LbButton *>("Btn_OK")->click();
    });
    // Checked before the file is compared, so a refused save shows its message and not just a
    // difference in bytes.
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
    QByteArray expected = literal;
    expected.replace("Mnemonic=\"a\"", "Mnemonic=\"7\"");
    EXPECT_EQ(p.readFile("PROJECTS/X/" + d.fileName), expected);
}

// A window that Change_Language does not relabel keeps the start-up language,
// even when it is shown for the first time after the switch.
TEST_P(RegistryWindow, FirstShownAfterALanguageSwitch) {
    const EditorDeclaration &d = *GetParam();
    const bool grid = d.body == EditorBodyKind::Grid;
    TestProgram p;
    startWithConfiguration(p);
    EditorFrame &frame = *p.program().windows().editor(d.windowClass);
    // A byte map has no column headers: its caption is what a switch shows.
    const int header = grid ? d.format.tables.first().columns.first().header : -1;
    // Has to be read before the next statements overwrite the text. It is the header a window
    // without relabelling must still show.
    const QString before = grid ? p.state().T(header) : QString();
    if (grid)
        p.state().Text_Table[header] = "switched header";
    // The texts are replaced directly in the table, so no second language has to be loaded.
    // Change_Language then passes them on to the windows that are relabelled.
    p.state().Text_Table[d.texts.caption] = "switched caption";
    p.program().mainWindow().Change_Language();
    whileOpen(p, frame, [&] {
        if (grid) {
            EXPECT_EQ(frame.grid(0)->table().headerText(1), d.relabel ? "switched header" : before);
        }
        // Tests both directions at once: a relabelled window must show the new caption, and
        // another one must not.
        EXPECT_EQ(frame.windowTitle() == "switched caption", d.relabel);
    });
}

// Every opening starts from the fallback size, so a parameter file that has
// become malformed does not leave the previous opening's size.
TEST(J1939Windows, AreaSizeStartsFrom496AtEveryOpening) {
    TestProgram p;
    // The value 1000 differs from the fallback of 496, so the size shows whether it came from the
    // file or from the fallback.
    startWithConfiguration(
        p, "<Par_Gen><Eth_NumByte_IN>1000</Eth_NumByte_IN><Eth_NumByte_OUT>1000</Eth_NumByte_OUT></Par_Gen>");
    for (const char *windowClass : {"TFReceiveJ1939", "TFTransmitJ1939"}) {
        EditorFrame &frame = *p.program().windows().editor(QLatin1String(windowClass));
        // Written again in each round, because the round before left the file malformed.
        p.writeFile("PROJECTS/X/ParGen.xml",
                    "<Par_Gen><Eth_NumByte_IN>1000</Eth_NumByte_IN><Eth_NumByte_OUT>1000</Eth_NumByte_OUT></Par_Gen>");
        whileOpen(p, frame, [&] { EXPECT_EQ(frame.gridBody()->sizes(), QList<qint32>{1000}) << windowClass; });
        // The input element is complete, and just the closing root tag is absent. The size still
        // has to be 496, so a value read ahead of the fault is not used.
        p.writeFile("PROJECTS/X/ParGen.xml", "<Par_Gen><Eth_NumByte_IN>1000</Eth_NumByte_IN>");
        // Cleared so that the count below covers this opening alone.
        p.messages.errors.clear();
        whileOpen(p, frame, [&] { EXPECT_EQ(frame.gridBody()->sizes(), QList<qint32>{496}) << windowClass; });
        EXPECT_EQ(p.messages.errors.size(), 1);
    }
}

// A grid editor whose load stops early keeps its file beside the new one
// before the first save over it, and says so when it reports the failure.
TEST(GridWindows, AFileNotReadCompletelyIsKeptBeforeTheFirstSave) {
    TestProgram p;
    // It is the parameter file that is malformed here; the guard file written below is well
    // formed. The load stops before the table is read, and OK would otherwise replace good rows
    // with an empty table.
    startWithConfiguration(p, "<Par_Gen><EtherNetIP_NB_Input>");
    const QByteArray guard = "<Node_Guarding><row NodeID=\"3\" GuardTime=\"100\" LifeTimeFactor=\"3\" "
                             "Mnemonic=\"a\"/></Node_Guarding><!--SW_VERSION = 1.303-->";
    p.writeFile("PROJECTS/X/Node_Guarding.xml", guard);
    EditorFrame &frame = *p.program().windows().editor("TFNodeGuard");
    whileOpen(p, frame, [&] {
        ASSERT_EQ(p.messages.errors.size(), 1);
        EXPECT_TRUE(p.messages.errors.first().contains("\"Node_Guarding.xml.unreadable\""))
            << p.messages.errors.first().toStdString();
        frame.findChild<LbButton *>("Btn_OK")->click();
    });
    // The copy must equal the original byte for byte, since the save below it has already replaced
    // the file.
    EXPECT_EQ(p.readFile("PROJECTS/X/Node_Guarding.xml.unreadable"), guard);
    // Nothing was loaded, so the save writes a root without rows.
    EXPECT_EQ(p.readFile("PROJECTS/X/Node_Guarding.xml"), "<Node_Guarding/><!--SW_VERSION = 1.303-->");
    // A load that completes keeps nothing more.
    p.writeFile("PROJECTS/X/ParGen.xml", "<Par_Gen/>");
    p.writeFile("PROJECTS/X/Node_Guarding.xml", guard);
    // Serves as a marker: if the successful load or its save made a copy, this text would be
    // overwritten.
    p.writeFile("PROJECTS/X/Node_Guarding.xml.unreadable", "older");
    whileOpen(p, frame, [&] { frame.findChild<LbButton *>("Btn_OK")->click(); });
    EXPECT_EQ(p.readFile("PROJECTS/X/Node_Guarding.xml.unreadable"), "older");
    // Saving a table that was loaded and not changed gives back the same bytes.
    EXPECT_EQ(p.readFile("PROJECTS/X/Node_Guarding.xml"), guard);
}

// Select All changes the grid only: Cancel leaves the file, and the next
// opening shows it again; Clear All then OK writes every row unticked.
TEST(RestartWindow, SelectAllThenCancelAndClearAllThenOk) {
    TestProgram p;
    startWithConfiguration(p);
    QByteArray file = "<Enable_ReStart_CANopen>";
    // Device 5 is the one ticked row, so a count of 1 and a count of 127 are easy to tell from a
    // table that was not loaded.
    for (int id = 1; id <= 127; ++id)
        file += QByteArray("<row Enable_ReStart=\"") + (id == 5 ? "Y" : "N") + "\" Mnemonic=\"\"/>";
    file += "</Enable_ReStart_CANopen><!--SW_VERSION = 1.303-->";
    p.writeFile("PROJECTS/X/ReStart_Devices.xml", file);
    EditorFrame &frame = *p.program().windows().editor("TFReStart_Devices");
    // Counts the cells that hold "Y" in column 1; each comparison adds 0 or 1. The grid is read
    // anew at each call, so it serves both before and after a click.
    const auto ticks = [&] {
        int n = 0;
        for (int r = 1; r <= 127; ++r)
            n += frame.grid(0)->table().cell(1, r) == "Y";
        return n;
    };
    whileOpen(p, frame, [&] {
        EXPECT_EQ(ticks(), 1);
        frame.findChild<LbButton *>("Btn_SelectAll")->click();
        EXPECT_EQ(ticks(), 127);
        frame.findChild<LbButton *>("Btn_Cancel")->click();
    });
    // The 127 ticks were in the grid alone, and Cancel dropped them.
    EXPECT_EQ(p.readFile("PROJECTS/X/ReStart_Devices.xml"), file);
    whileOpen(p, frame, [&] {
        EXPECT_EQ(ticks(), 1);
        // The count alone would also accept a tick in another row, so the row is checked too.
        EXPECT_EQ(frame.grid(0)->table().cell(1, 5), "Y");
        frame.findChild<LbButton *>("Btn_ClearAll")->click();
        frame.findChild<LbButton *>("Btn_OK")->click();
    });
    // The file holds a single "Y", so this yields 127 unticked rows, all of which are still
    // written.
    file.replace("Enable_ReStart=\"Y\"", "Enable_ReStart=\"N\"");
    EXPECT_EQ(p.readFile("PROJECTS/X/ReStart_Devices.xml"), file);
}

// GoogleTest needs names that are unique and made of letters, digits and underscores. Window class
// names fit, and they show in the output which editor failed.
std::string nameOf(const ::testing::TestParamInfo<const EditorDeclaration *> &info) {
    return info.param->windowClass.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editors, RegistryWindow, ::testing::ValuesIn(EditorRegistry::all()), nameOf);

} // namespace
