/*
 * Runs the Set Communication dialog inside a test program and checks its layout, its messages and
 * the bytes of the ParGen.xml it leaves behind. The fixture lays out a configuration folder; a
 * test may add a ParGen.xml, calls p.start(), and then usually open(), which is when the file is
 * read and the controls are filled. Clicks, keys and setText then stand for the user. Errors and
 * questions pile up in p.messages instead of stopping the run, and a yes or no has to be queued in
 * p.messages.answers before the action that asks.
 */
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "widgets/LbButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What OK writes when nothing was edited. It is compared byte for byte, so the order of the
// elements, the lack of white space, the trailing comment and the final newline all count.
// TypicalRunThroughTheMainWindow derives its expected file from a copy.
const QByteArray kDefaultsBytes =
    "<Par_Gen><EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2>"
    "<EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>5</EtherNetIP_IP4><EtherNetIP_SM1>255</EtherNetIP_SM1>"
    "<EtherNetIP_SM2>255</EtherNetIP_SM2><EtherNetIP_SM3>255</EtherNetIP_SM3><EtherNetIP_SM4>0</EtherNetIP_SM4>"
    "<EtherNetIP_GAT1>192</EtherNetIP_GAT1><EtherNetIP_GAT2>168</EtherNetIP_GAT2><EtherNetIP_GAT3>0</EtherNetIP_GAT3>"
    "<EtherNetIP_GAT4>1</EtherNetIP_GAT4><EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT>"
    "<EtherNetIP_PORT>44818</EtherNetIP_PORT><EtherNetIP_NB_Input>455</EtherNetIP_NB_Input>"
    "<EtherNetIP_NB_Output>455</EtherNetIP_NB_Output><DNETS_ID_DEV>10</DNETS_ID_DEV>"
    "<DNETS_BAUDRATE>2</DNETS_BAUDRATE></Par_Gen><!--SW_VERSION = 1.001-->\n";

// Relative to the test program's folder. Line3 has to match both the folder and the projectname
// that SetUp writes.
const char *const kParGen = "PROJECTS/Line3/ParGen.xml";

// GoogleTest builds a new fixture for each test, so no file, message or collapsed box carries over
// from one test to the next.
class ParGenDialog : public ::testing::Test {
protected:
    // Leaves p.start() to the tests, so that they can put a ParGen.xml in place first. None is
    // written here, so a test that adds none sees the defaults.
    void SetUp() override {
        p.makeFolder("PROJECTS/Line3/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
    }
    TFParGen &dialog() { return *p.program().windows().FParGen; }
    // Finds a control by object name and type. A missing one is recorded as a failure but the null
    // pointer is still returned, so a caller that dereferences it crashes. The controls exist from
    // the first showing on, so call it after open().
    template <typename T = QWidget> T *child(const char *name) {
        T *w = dialog().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(name); }
    void click(const char *name) { QTest::mouseClick(child<LbButton>(name), Qt::LeftButton); }
    // Uses show() rather than exec(), so the test goes on while the dialog is up. The dialog is
    // made the active window because keyboard focus belongs to the active window.
    void open() {
        dialog().show();
        QApplication::setActiveWindow(&dialog());
    }
    // The texts come back in the order of the names, so a whole group of fields is compared in one
    // list and a failure prints all of them.
    QStringList texts(std::initializer_list<const char *> names) {
        QStringList result;
        for (const char *n : names)
            result.append(edit(n)->text());
        return result;
    }
    TestProgram p;
};

TEST_F(ParGenDialog, ControlsSitWhereDesignedWithTheirTexts) {
    p.start();
    // The controls are built on the first showing and appear with the dialog.
    EXPECT_EQ(dialog().findChild<QWidget *>("GB_EtherNetIP"), nullptr);
    open();
    for (const char *name : {"GB_EtherNetIP", "E_IP1", "L_DNS_Baud", "Btn_OK"})
        EXPECT_TRUE(child(name)->isVisible()) << name;
    EXPECT_EQ(dialog().windowTitle(), "Set Communication");
    EXPECT_EQ(dialog().size(), QSize(312, 514));
    // Positions are relative to the parent, so those of the boxes count from the dialog and those
    // of the fields from their box. Down the dialog, the first box ends at 70 + 292 = 362 and the
    // second starts 6 below at 368; that one ends at 460, and the buttons at 473 end at 501, 13
    // above the bottom edge at 514.
    const std::tuple<const char *, QRect, QString> boxes[] = {
        {"GB_EtherNetIP", {8, 70, 296, 292}, " EtherNet/IP "},
        {"GB_DNET_Slave", {8, 368, 296, 92}, " DeviceNet Slave "},
    };
    for (const auto &[name, rect, title] : boxes) {
        EXPECT_EQ(child<QGroupBox>(name)->geometry(), rect) << name;
        EXPECT_EQ(child<QGroupBox>(name)->title(), title) << name;
    }
    // The two small buttons share one position because each sits in the corner of its own box.
    // Geometry can be read from a hidden control too, as with Btn_DeviceNet_Slave_Expande here.
    const std::pair<const char *, QRect> controls[] = {
        {"E_IP1", {16, 43, 60, 21}},
        {"E_IP4", {214, 43, 60, 21}},
        {"E_SM2", {82, 98, 60, 21}},
        {"E_GAT3", {148, 154, 60, 21}},
        {"CB_EN_GAT", {16, 134, 258, 17}},
        {"E_PORT", {82, 188, 192, 21}},
        {"E_NB_Input", {148, 222, 126, 21}},
        {"E_NB_Output", {148, 256, 126, 21}},
        {"E_ID_DNET_Slave", {82, 21, 192, 21}},
        {"CB_Baud_DNET_Slave", {82, 55, 192, 21}},
        {"Btn_EtherNetIP_Collapse", {280, 10, 11, 11}},
        {"Btn_DeviceNet_Slave_Expande", {280, 10, 11, 11}},
        {"Btn_OK", {71, 473, 112, 28}},
        {"Btn_Cancel", {192, 473, 112, 28}},
    };
    for (const auto &[name, rect] : controls)
        EXPECT_EQ(child(name)->geometry(), rect) << name;
    const std::tuple<const char *, QPoint, QString> labels[] = {
        {"L_SW_Code", {16, 8}, "CQ40311"},
        {"L_EtherNetIP_IP", {16, 24}, "IP ADDRESS"},
        {"L_EtherNetIP_SM", {16, 79}, "SUBNET Mask"},
        {"L_EtherNetIP_Port", {16, 191}, "Port"},
        {"L_EtherNetIP_NumIn", {16, 225}, "Number Byte Input"},
        {"L_EtherNetIP_NumOut", {16, 259}, "Number Byte Output"},
        {"L_DNS_IDDev", {16, 24}, "ID Device"},
        {"L_DNS_Baud", {17, 58}, "Baudrate"},
    };
    for (const auto &[name, pos, text] : labels) {
        EXPECT_EQ(child<QLabel>(name)->pos(), pos) << name;
        EXPECT_EQ(child<QLabel>(name)->text(), text) << name;
    }
    // The description keeps its place unless the face given for the title is taller than Verdana leaves room for.
    EXPECT_EQ(child<QLabel>("L_SW_Desc")->text(), "Set Communication Setting");
    // QRect::bottom() is the last row inside, so one more is the first row below the title. With
    // the title at 8, a height of up to 34 gives at most 42 and the description stays there; a
    // height of 40 would move it to 48.
    EXPECT_EQ(child<QLabel>("L_SW_Desc")->pos(), QPoint(16, std::max(42, child("L_SW_Code")->geometry().bottom() + 1)));
    EXPECT_EQ(child<QCheckBox>("CB_EN_GAT")->text(), "GATEWAY");
    EXPECT_EQ(child<LbButton>("Btn_OK")->text(), "OK");
    EXPECT_EQ(child<LbButton>("Btn_Cancel")->text(), "Cancel");
    EXPECT_EQ(child<LbButton>("Btn_EtherNetIP_Collapse")->toolTip(), "Collapse");
    EXPECT_EQ(child<LbButton>("Btn_DeviceNet_Slave_Expande")->toolTip(), "Expand");
    // The port is shown but cannot be edited; FileTextsAreShownUnchanged has a file with another
    // port, and it is not taken over.
    EXPECT_FALSE(edit("E_PORT")->isEnabled());
    EXPECT_TRUE(child("Btn_EtherNetIP_Expande")->isHidden());
    const auto *baud = child<QComboBox>("CB_Baud_DNET_Slave");
    EXPECT_FALSE(baud->isEditable());
    ASSERT_EQ(baud->count(), 3);
    // The order is part of the file format: DNETS_BAUDRATE holds the index in this list, so 2 in
    // the default file is 500K and 1 is 250K.
    EXPECT_EQ(QStringList({baud->itemText(0), baud->itemText(1), baud->itemText(2)}),
              QStringList({"125K", "250K", "500K"}));
}

TEST_F(ParGenDialog, CollapseAndExpandLayOutTheBoxes) {
    p.start();
    open();
    struct Step {
        const char *button;
        int deviceNetTop;
        int buttonsTop;
        int height;
    };
    // The rows build on one another, each giving the layout after all clicks so far. A closed box
    // is 26 high, so closing EtherNet/IP takes away 292 - 26 = 266 (368 to 102, 473 to 207, 514 to
    // 248) and closing DeviceNet takes away 92 - 26 = 66 (207 to 141, 248 to 182). The last two
    // rows close and open DeviceNet while EtherNet/IP is open, where its own top must not move.
    const Step steps[] = {
        {"Btn_EtherNetIP_Collapse", 102, 207, 248},      {"Btn_DeviceNet_Slave_Collapse", 102, 141, 182},
        {"Btn_EtherNetIP_Expande", 368, 407, 448},       {"Btn_DeviceNet_Slave_Expande", 368, 473, 514},
        {"Btn_DeviceNet_Slave_Collapse", 368, 407, 448}, {"Btn_DeviceNet_Slave_Expande", 368, 473, 514},
    };
    for (const Step &s : steps) {
        click(s.button);
        EXPECT_EQ(child("GB_DNET_Slave")->y(), s.deviceNetTop) << s.button;
        EXPECT_EQ(child("Btn_OK")->y(), s.buttonsTop) << s.button;
        EXPECT_EQ(child("Btn_Cancel")->y(), s.buttonsTop) << s.button;
        EXPECT_EQ(dialog().size(), QSize(312, s.height)) << s.button;
    }
    click("Btn_DeviceNet_Slave_Collapse");
    EXPECT_EQ(child("GB_DNET_Slave")->height(), 26);
    EXPECT_TRUE(child("E_ID_DNET_Slave")->isHidden());
    EXPECT_TRUE(child("L_DNS_IDDev")->isHidden());
    EXPECT_TRUE(child("Btn_DeviceNet_Slave_Collapse")->isHidden());
    EXPECT_FALSE(child("Btn_DeviceNet_Slave_Expande")->isHidden());
    // Folding boxes is not an edit. If it counted as one, Cancel would ask about unsaved changes
    // after a mere collapse.
    EXPECT_FALSE(dialog().Is_Change);
}

// The dialog object outlives its closing, and reopening reloads the values but keeps the folding.
// Cancel closes here without a queued answer because a collapse is no change.
TEST_F(ParGenDialog, CollapsedStateSurvivesReopening) {
    p.start();
    open();
    click("Btn_EtherNetIP_Collapse");
    click("Btn_Cancel");
    EXPECT_FALSE(dialog().isVisible());
    open();
    EXPECT_FALSE(dialog().GB_EtherNetIP_Visible);
    EXPECT_EQ(child("GB_EtherNetIP")->height(), 26);
    EXPECT_TRUE(child("L_EtherNetIP_IP")->isHidden());
    EXPECT_EQ(child("GB_DNET_Slave")->y(), 102);
    EXPECT_EQ(dialog().height(), 248);
}

TEST_F(ParGenDialog, NewConfigurationShowsDefaultsAndOkSavesThem) {
    p.start();
    open();
    EXPECT_EQ(texts({"E_IP1", "E_IP2", "E_IP3", "E_IP4", "E_SM1", "E_SM2", "E_SM3", "E_SM4", "E_GAT1", "E_GAT2",
                     "E_GAT3", "E_GAT4", "E_PORT", "E_NB_Input", "E_NB_Output", "E_ID_DNET_Slave"}),
              QStringList({"192", "168", "0", "5", "255", "255", "255", "0", "192", "168", "0", "1", "44818", "455",
                           "455", "10"}));
    EXPECT_FALSE(child<QCheckBox>("CB_EN_GAT")->isChecked());
    EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), 2);
    EXPECT_FALSE(dialog().Is_Change);
    // OK writes the file although nothing was changed; a new configuration gets its ParGen.xml
    // this way.
    click("Btn_OK");
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    EXPECT_EQ(p.readFile(kParGen), kDefaultsBytes);
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST_F(ParGenDialog, TypicalRunThroughTheMainWindow) {
    p.start();
    // Has to be set up before the click below, which opens the dialog modally and comes back only
    // once it is closed. The steps run while it is up, and their click on OK is what ends it.
    whenModal([&](QWidget *w) {
        auto *d = qobject_cast<TFParGen *>(w);
        // A failed ASSERT in here leaves the lambda, not the test.
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit *>("E_IP4")->setText("20");
        d->findChild<QLineEdit *>("E_ID_DNET_Slave")->setText("12");
        d->findChild<QComboBox *>("CB_Baud_DNET_Slave")->setCurrentIndex(1);
        QTest::mouseClick(d->findChild<LbButton *>("Btn_OK"), Qt::LeftButton);
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_Prm_Gen")->click();
    QByteArray expected = kDefaultsBytes;
    // The opening tag is part of each pattern, so one element is changed and no other with the
    // same value. QByteArray::replace works in place and returns the array, which lets the calls
    // be chained.
    expected.replace("<EtherNetIP_IP4>5<", "<EtherNetIP_IP4>20<")
        .replace("<DNETS_ID_DEV>10<", "<DNETS_ID_DEV>12<")
        .replace("<DNETS_BAUDRATE>2<", "<DNETS_BAUDRATE>1<");
    EXPECT_EQ(p.readFile(kParGen), expected);
}

TEST_F(ParGenDialog, FileTextsAreShownUnchanged) {
    // Covers a number in an unusual notation, a gateway octet that is no number, a port unlike the
    // fixed one and a baud rate index beyond the three entries. Elements left out, such as
    // EtherNetIP_IP2, get their defaults.
    p.writeFile(kParGen, "<Par_Gen><EtherNetIP_IP1> +0xC0</EtherNetIP_IP1><EtherNetIP_GAT2>abc</EtherNetIP_GAT2>"
                         "<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT><EtherNetIP_PORT>502</EtherNetIP_PORT>"
                         "<DNETS_ID_DEV>12</DNETS_ID_DEV><DNETS_BAUDRATE>7</DNETS_BAUDRATE></Par_Gen>");
    p.start();
    open();
    EXPECT_EQ(texts({"E_IP1", "E_IP2", "E_GAT2", "E_PORT", "E_ID_DNET_Slave"}),
              QStringList({" +0xC0", "168", "abc", "44818", "12"}));
    EXPECT_TRUE(child<QCheckBox>("CB_EN_GAT")->isChecked());
    // Index 7 matches no entry, so the box shows no selection. Saving then writes that state as -1
    // rather than putting back the 7 or the default 2.
    EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), -1);
    EXPECT_FALSE(dialog().Is_Change);
    // The ticked gateway makes its letters fail.
    click("Btn_OK");
    EXPECT_EQ(p.messages.errors, QStringList{"Error EtherNet/IP!! GATEWAY IP 2 must be between 0 and 255"});
    EXPECT_TRUE(dialog().isVisible());
    // On the indicator: a check box only takes clicks on its box and caption.
    QTest::mouseClick(child<QCheckBox>("CB_EN_GAT"), Qt::LeftButton, {}, QPoint(6, 8));
    // With the gateway unticked its octets are no longer checked, so the same abc that stopped OK
    // above is now saved as it stands.
    EXPECT_TRUE(dialog().Is_Change);
    click("Btn_OK");
    EXPECT_FALSE(dialog().isVisible());
    // The accepted notation is kept too: +0xC0 with its leading space is written as typed, not
    // turned into 192.
    const QByteArray saved = p.readFile(kParGen);
    EXPECT_TRUE(saved.contains("<EtherNetIP_IP1> +0xC0</EtherNetIP_IP1>"));
    EXPECT_TRUE(saved.contains("<EtherNetIP_GAT2>abc</EtherNetIP_GAT2>"));
    EXPECT_TRUE(saved.contains("<EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT>"));
    EXPECT_TRUE(saved.contains("<DNETS_BAUDRATE>-1</DNETS_BAUDRATE>"));
}

TEST_F(ParGenDialog, InvalidEntryShowsItsMessageAndWritesNothing) {
    p.start();
    open();
    // Both entries are one above their limits, 455 and 63. OK stops at the first fault, and
    // EtherNet/IP is checked before DeviceNet, so a single message is expected.
    edit("E_NB_Input")->setText("456");
    edit("E_ID_DNET_Slave")->setText("64");
    click("Btn_OK");
    EXPECT_EQ(p.messages.errors, QStringList{"Error EtherNet/IP!! Number Byte Input must be between 0 and 455"});
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(QFile::exists(p.path(kParGen)));
    // The field at fault takes the focus with its text selected.
    EXPECT_EQ(dialog().focusWidget(), edit("E_NB_Input"));
    EXPECT_EQ(edit("E_NB_Input")->selectedText(), "456");

    // A field in a collapsed box: the box opens to show it.
    edit("E_NB_Input")->setText("455");
    // The first fault has been put right, so the check now gets as far as the ID 64, whose field
    // is out of sight.
    click("Btn_DeviceNet_Slave_Collapse");
    click("Btn_OK");
    // The list still holds the message of the first attempt, hence last().
    EXPECT_EQ(p.messages.errors.last(), "Error DeviceNet Slave!! ID Device must be between 0 and 63");
    EXPECT_TRUE(dialog().GB_DeviceNet_Slave_Visible);
    EXPECT_TRUE(edit("E_ID_DNET_Slave")->isVisible());
    EXPECT_EQ(dialog().focusWidget(), edit("E_ID_DNET_Slave"));
    EXPECT_EQ(edit("E_ID_DNET_Slave")->selectedText(), "64");
}

// After a collapse, keys typed into the window reach a visible control, never a
// control inside the closed box, and no field's text is selected for the key to replace.
TEST_F(ParGenDialog, KeysAfterACollapseReachOnlyVisibleControls) {
    p.start();
    open();
    // Until the window is active QApplication::focusWidget() gives null, and the focus checks
    // below would fail for that reason alone.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    for (const char *name : {"Btn_EtherNetIP_Collapse", "Btn_EtherNetIP_Expande", "Btn_DeviceNet_Slave_Collapse",
                             "Btn_DeviceNet_Slave_Expande"})
        EXPECT_EQ(child(name)->focusPolicy(), Qt::NoFocus) << name;
    // Keys go to the window, which hands them to its focus as the platform would.
    const auto type = [&](Qt::Key key) { QTest::keyClick(dialog().windowHandle(), key); };
    // No focus at all counts as a failure too, as keys would then be lost.
    const auto focusIsVisible = [&] {
        const QWidget *focus = QApplication::focusWidget();
        return focus && focus->isVisible() && focus->window() == &dialog();
    };

    // Tab focus makes a line edit select all its text, so a 9 that still reached E_IP1 would turn
    // 192 into 9 and show up below.
    edit("E_IP1")->setFocus(Qt::TabFocusReason);
    click("Btn_EtherNetIP_Collapse");
    EXPECT_TRUE(focusIsVisible());
    EXPECT_FALSE(edit("E_ID_DNET_Slave")->hasSelectedText());
    // E_ID_DNET_Slave holds 10 with nothing selected, so the 9 makes it 109. Had its text been
    // selected, the result would be 9.
    type(Qt::Key_9);
    // The key lands in the next visible field, appended to its text.
    EXPECT_EQ(texts({"E_IP1", "E_ID_DNET_Slave"}), QStringList({"192", "109"}));

    child<QComboBox>("CB_Baud_DNET_Slave")->setFocus(Qt::TabFocusReason);
    // Now both boxes are closed. An Up reaching the hidden combo box would move it from index 2 to
    // 1, and a 9 reaching a hidden field would alter its text.
    click("Btn_DeviceNet_Slave_Collapse");
    EXPECT_TRUE(focusIsVisible());
    type(Qt::Key_Up);
    type(Qt::Key_9);
    EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), 2);
    EXPECT_EQ(texts({"E_IP1", "E_ID_DNET_Slave"}), QStringList({"192", "109"}));

    // Tab walks only the visible controls, also after a reopening (which reloads the values) with both
    // boxes collapsed.
    p.messages.answers.enqueue(true);
    // The 109 typed above is a change, so closing asks; the answer queued above lets it close, and
    // the reopening brings back 10.
    dialog().close();
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    // Each Tab is followed by a 9 and an Up, so a hidden field or combo box reached at any step
    // would show a changed value afterwards.
    for (int i = 0; i < 4; ++i) {
        type(Qt::Key_Tab);
        EXPECT_TRUE(focusIsVisible()) << i;
        type(Qt::Key_9);
        type(Qt::Key_Up);
    }
    EXPECT_EQ(texts({"E_IP1", "E_NB_Input", "E_ID_DNET_Slave"}), QStringList({"192", "455", "10"}));
    EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), 2);

    // Expanded again, the controls take keys as before.
    click("Btn_DeviceNet_Slave_Expande");
    EXPECT_TRUE(edit("E_ID_DNET_Slave")->isVisible());
    EXPECT_TRUE(child("L_DNS_Baud")->isVisible());
    // This focus reason selects nothing, so the 9 is appended to 10; with the Tab reason it would
    // replace the text.
    edit("E_ID_DNET_Slave")->setFocus(Qt::OtherFocusReason);
    type(Qt::Key_9);
    EXPECT_EQ(edit("E_ID_DNET_Slave")->text(), "109");
}

TEST_F(ParGenDialog, MalformedFileShowsTheDefaultsWithTheError) {
    p.writeFile(kParGen, "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>");
    p.start();
    open();
    // The dialog opens in spite of the error, which is reported once.
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].contains("tag mismatch")) << p.messages.errors[0].toStdString();
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(texts({"E_IP4", "E_PORT", "E_NB_Input", "E_NB_Output", "E_ID_DNET_Slave"}),
              QStringList({"5", "44818", "455", "455", "10"}));
    EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), 2);
    EXPECT_FALSE(dialog().Is_Change);
    // Nothing was changed, so nothing is asked; the broken file stays until OK.
    click("Btn_Cancel");
    EXPECT_TRUE(p.messages.questions.isEmpty());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(p.readFile(kParGen), "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>");
}

// The previous opening's values (here another configuration's) never stand in for a file that cannot be read.
TEST_F(ParGenDialog, MalformedFileLaterShowsTheDefaultsNotThePreviousValues) {
    // Both values differ from the defaults 5 and 10, so leftovers of this opening would be seen in
    // the next one.
    p.writeFile(kParGen, "<Par_Gen><DNETS_ID_DEV>33</DNETS_ID_DEV><EtherNetIP_IP4>77</EtherNetIP_IP4></Par_Gen>");
    p.start();
    open();
    ASSERT_EQ(texts({"E_IP4", "E_ID_DNET_Slave"}), QStringList({"77", "33"}));
    // An edit not present in either file, which must not survive the reopening. It also makes the
    // close below ask, so a yes is queued first.
    edit("E_NB_Input")->setText("12");
    p.messages.answers.enqueue(true);
    dialog().close();
    ASSERT_FALSE(dialog().isVisible());
    p.writeFile(kParGen, "not xml");
    open();
    EXPECT_EQ(p.messages.errors.size(), 1);
    EXPECT_EQ(texts({"E_IP4", "E_NB_Input", "E_ID_DNET_Slave", "E_PORT"}), QStringList({"5", "455", "10", "44818"}));
    EXPECT_FALSE(dialog().Is_Change);
    // OK saves the defaults shown over the unreadable file.
    click("Btn_OK");
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(p.readFile(kParGen), kDefaultsBytes);
}

TEST_F(ParGenDialog, FailedSaveShowsTheErrorAndStaysOpen) {
    p.start();
    open();
    edit("E_IP4")->setText("20");
    // A folder in the way of the file makes the save fail.
    p.makeFolder(kParGen);
    click("Btn_OK");
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].contains("ParGen.xml")) << p.messages.errors[0].toStdString();
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(edit("E_IP4")->text(), "20");
    // The folder was made after the dialog had opened, so the opening met no obstacle. A failed
    // save must not remove or replace what stands in its way.
    EXPECT_TRUE(QFileInfo(p.path(kParGen)).isDir());
}

TEST_F(ParGenDialog, CancelAsksOnlyAfterAChange) {
    p.start();
    open();
    click("Btn_Cancel");
    EXPECT_TRUE(p.messages.questions.isEmpty());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), QDialog::Rejected);

    open();
    // The flag is raised by the edit itself and not by comparing with the loaded value, so going
    // from 192 to 10 and back leaves it set.
    edit("E_IP1")->setText("10");
    edit("E_IP1")->setText("192"); // changed back: still a change
    // False refuses to leave and keeps the dialog open; true below gives up the changes. Neither
    // writes a file.
    p.messages.answers.enqueue(false);
    click("Btn_Cancel");
    EXPECT_EQ(p.messages.questions, QStringList{"Do you want to exit without saving changes?"});
    EXPECT_TRUE(dialog().isVisible());
    p.messages.answers.enqueue(true);
    click("Btn_Cancel");
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_FALSE(QFile::exists(p.path(kParGen)));
}

// Every way of leaving without OK asks the same question once something changed.
TEST_F(ParGenDialog, CloseBoxAndEscapeAskLikeCancel) {
    // The leaving actions are held as functions so that the same sequence runs for all three. The
    // first goes through the fixture's click() and so captures the test.
    const std::pair<const char *, std::function<void(TFParGen &)>> ways[] = {
        {"Cancel", [&](TFParGen &) { click("Btn_Cancel"); }},
        {"Escape", [](TFParGen &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](TFParGen &d) { d.close(); }},
    };
    p.start();
    for (const auto &[what, leave] : ways) {
        SCOPED_TRACE(what);
        // All rounds share one program, and the questions of the round before would spoil the
        // counts.
        p.messages.questions.clear();
        open();
        // No answer is queued, as an unchanged dialog has nothing to ask.
        leave(dialog());
        EXPECT_TRUE(p.messages.questions.isEmpty());
        EXPECT_FALSE(dialog().isVisible());

        open();
        // The reopening has reloaded index 2, so setting 0 is a real change in every round, even
        // though the round before left the box at 0.
        child<QComboBox>("CB_Baud_DNET_Slave")->setCurrentIndex(0);
        p.messages.answers.enqueue(false);
        leave(dialog());
        EXPECT_EQ(p.messages.questions, QStringList{"Do you want to exit without saving changes?"});
        EXPECT_TRUE(dialog().isVisible());
        EXPECT_EQ(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex(), 0);
        p.messages.answers.enqueue(true);
        leave(dialog());
        EXPECT_EQ(p.messages.questions.size(), 2);
        EXPECT_FALSE(dialog().isVisible());
        EXPECT_EQ(dialog().result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(p.path(kParGen)));
    }
}

TEST_F(ParGenDialog, DotKeyWalksTheOctetChain) {
    p.start();
    open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
    // Pairs of the field the dot is typed in and the one that has the focus afterwards. They cover
    // a step inside a group, the steps from address to mask and from mask to gateway, and the end
    // of the chain, where E_GAT4 keeps the focus.
    const std::pair<const char *, const char *> moves[] = {
        {"E_IP1", "E_IP2"}, {"E_IP4", "E_SM1"}, {"E_SM4", "E_GAT1"}, {"E_GAT3", "E_GAT4"}, {"E_GAT4", "E_GAT4"}};
    for (const auto &[from, to] : moves) {
        edit(from)->setFocus();
        const QString before = edit(from)->text();
        QTest::keyClick(edit(from), '.');
        EXPECT_EQ(QApplication::focusWidget(), edit(to)) << from;
        // The dot moves the focus and is not entered, not even in the last octet.
        EXPECT_EQ(edit(from)->text(), before) << from;
    }
    // Other boxes take the dot as typed.
    edit("E_NB_Input")->setFocus();
    QTest::keyClick(edit("E_NB_Input"), '.');
    EXPECT_EQ(edit("E_NB_Input")->text(), "455.");
    EXPECT_EQ(QApplication::focusWidget(), edit("E_NB_Input"));
}

TEST_F(ParGenDialog, ActivationMovesAWindowAboveTheScreenDown) {
    p.start();
    open();
    dialog().move(40, -60);
    // Sent by hand so that the handler runs at once and whatever the window system does. The same
    // event serves both cases: -60 is brought down to the top of the screen with the left edge
    // kept, and 30 is left alone.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dialog(), &activate);
    EXPECT_EQ(dialog().frameGeometry().top(), dialog().screen()->geometry().top());
    EXPECT_EQ(dialog().frameGeometry().left(), 40);
    dialog().move(40, 30);
    QApplication::sendEvent(&dialog(), &activate);
    EXPECT_EQ(dialog().frameGeometry().top(), 30);
}

TEST_F(ParGenDialog, LanguageChangeRelabelsTheDialogs) {
    p.start();
    // Set Communication has been shown once, so its controls exist to be relabelled.
    open();
    dialog().hide();
    // Texts are looked up by number: 400 is this dialog's title, 443 the hint of its collapse
    // buttons, 100 the title of FNew_Project and 205 the hint of ListBox1. Changing the table
    // alone relabels nothing already built; Change_Language() does that.
    p.state().Text_Table[400] = "Kommunikation";
    p.state().Text_Table[443] = "Zuklappen";
    p.state().Text_Table[100] = "Neu";
    p.state().Text_Table[205] = "Liste";
    p.program().mainWindow().Change_Language();
    EXPECT_EQ(dialog().windowTitle(), "Kommunikation");
    EXPECT_EQ(child("Btn_DeviceNet_Slave_Collapse")->toolTip(), "Zuklappen");
    EXPECT_EQ(p.program().windows().FNew_Project->windowTitle(), "Neu");
    // Open builds its controls when first shown, in the language of that moment.
    TFOpenConf &openConf = *p.program().windows().FOpenConf;
    // ListBox1 does not exist before the dialog is shown, so it is checked from inside exec(). The
    // reject() is needed to end exec(), which would otherwise not return.
    whenModal([&](QWidget *) {
        EXPECT_EQ(openConf.findChild<QWidget *>("ListBox1")->toolTip(), "Liste");
        openConf.reject();
    });
    openConf.exec();
}

} // namespace
