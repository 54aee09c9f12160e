/*
 * Drives the update wizard with simulated mouse and key events, with a scripted pinger, a manual
 * clock and a recording program starter in place of the real services. The first group of tests
 * shows the dialog directly and walks it from the address page, through the echo test, to the
 * options page. The second group goes in from the main window's button, which compiles the active
 * project into bank.bin before the wizard opens. Echoed addresses, started programs and error
 * messages are recorded, and the tests compare those records with the labels, flags and saved
 * address. A scripted echo result has to be queued before the Ping click that uses it.
 */
#include "updatewizard/UBootTCP.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "UpdateFakes.h"
#include "app/UVelmoraneFirmWare.h"
#include "image/USaveBincc.h"
#include "widgets/LbButton.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The fixture only wires things up. Each test calls p.start() itself, which leaves room to write
// project files before the program runs.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override {
        p.services.clock = &clock;
        p.services.pinger = &pinger;
        p.services.programs = &starter;
    }
    TFBootTCP &wizard() { return *p.program().windows().FBootTCP; }
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A wrong name or
    // type is therefore logged by name before the caller uses the pointer.
    template <typename T> T *child(const char *name) {
        T *w = wizard().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The click is delivered synchronously, so the button's handler has finished when this
    // returns. For Btn_Ping that means the whole echo test is over, and the next line can check
    // its outcome.
    void click(const char *name) { QTest::mouseClick(child<LbButton>(name), Qt::LeftButton); }
    QString text(const char *name) { return child<QLabel>(name)->text(); }
    // Needs four parts. The text is set directly, without key events, and replaces whatever the
    // field held.
    void setFields(const QStringList &parts) {
        const char *names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
        for (int i = 0; i < 4; ++i)
            child<QLineEdit>(names[i])->setText(parts[i]);
    }
    QStringList fields() {
        return {child<QLineEdit>("E_IP1")->text(), child<QLineEdit>("E_IP2")->text(), child<QLineEdit>("E_IP3")->text(),
                child<QLineEdit>("E_IP4")->text()};
    }
    // Tells the page by visibility alone: the update button is shown while the first address field
    // and Next are hidden. A child of a hidden window is not visible either, so this is also false
    // once the wizard has closed.
    bool onOptionsPage() {
        return child<QWidget>("Btn_Update")->isVisible() && !child<QWidget>("E_IP1")->isVisible() &&
               !child<QWidget>("Btn_Next")->isVisible();
    }

    // The order of these members matters. The pinger is built from the clock, so the clock comes
    // first; p comes last and is destroyed first, while the fakes its services point to still
    // exist.
    ManualClock clock;
    ScriptedPinger pinger{clock};
    RecordingStarter starter;
    TestProgram p;
};

TEST_F(Wizard, ShowsTheAddressPageWithItsTextsAndPlaces) {
    p.start();
    // Set before show(), because showing is what fills the fields. The padded parts come through
    // as stored: "002" stays "002" and does not become "2".
    p.state().Last_IP_Address = QStringLiteral("192.168.002.010");
    wizard().show();
    EXPECT_EQ(wizard().size(), QSize(350, 233));
    EXPECT_EQ(wizard().windowTitle(), "Update Firmware from Etherner (UDP)");
    EXPECT_EQ(text("L_SW_Code"), "CQ40311");
    EXPECT_EQ(text("L_SW_Desc"), "Update Firmware from Etherner (UDP)");
    EXPECT_EQ(text("L_IP_Address"), "Insert the IP Address of  GX40311");
    EXPECT_EQ(text("L_Ping"), "Check the Connection the device");
    EXPECT_EQ(child<LbButton>("Btn_Ping")->text(), "Ping");
    EXPECT_EQ(child<LbButton>("Btn_Cancel")->text(), "Cancel");
    EXPECT_EQ(child<LbButton>("Btn_Next")->text(), "Next");
    EXPECT_EQ(child<LbButton>("Btn_Update")->text(), "Execute update firmware");
    EXPECT_EQ(fields(), QStringList({"192", "168", "002", "010"}));
    // Places are relative to each widget's parent. The address fields are 41 wide and start 56
    // apart (35, 91, 147, 203), which leaves 15 pixels between them.
    const std::pair<const char *, QRect> places[] = {
        {"E_IP1", {35, 97, 41, 21}},     {"E_IP2", {91, 97, 41, 21}},      {"E_IP3", {147, 97, 41, 21}},
        {"E_IP4", {203, 97, 41, 21}},    {"Btn_Ping", {35, 155, 110, 28}}, {"Btn_Cancel", {16, 6, 110, 28}},
        {"Btn_Next", {134, 6, 110, 28}}, {"P_Button", {0, 193, 350, 40}},  {"P_Title", {0, 0, 350, 69}}};
    for (const auto &[name, rect] : places)
        EXPECT_EQ(child<QWidget>(name)->geometry(), rect) << name;
    for (const char *name : {"L_IP_Address", "Label2", "Label3", "Label4", "L_Ping", "LPing"})
        EXPECT_TRUE(child<QWidget>(name)->isVisible()) << name;
    EXPECT_EQ(child<QWidget>("L_IP_Address")->pos(), QPoint(16, 75));
    EXPECT_EQ(child<QWidget>("LPing")->pos(), QPoint(151, 163));
    for (const char *name : {"L_Options", "CB_Firmware", "CB_Read_Firm", "CB_Conf", "CB_Read_Conf", "Btn_Update"})
        EXPECT_FALSE(child<QWidget>(name)->isVisible()) << name;
    wizard().hide();

    // A stored address that is not valid leaves the fields as they were.
    for (const char *bad : {"192.168.1", "10.0.0.300"}) {
        // The first bad address has only three parts, the second has a part above 255. Both must
        // leave the values from the showing before.
        p.state().Last_IP_Address = QLatin1String(bad);
        wizard().show();
        EXPECT_EQ(fields(), QStringList({"192", "168", "002", "010"})) << bad;
        wizard().hide();
    }
}

TEST_F(Wizard, DotMovesToTheNextFieldExceptInTheLastOne) {
    p.start();
    wizard().show();
    // Emptied first because typed keys are added to the text already there.
    setFields({"", "", "", ""});
    QTest::keyClicks(child<QLineEdit>("E_IP2"), "16.");
    EXPECT_EQ(child<QLineEdit>("E_IP2")->text(), "16");
    // The dialog's focusWidget() names the child that would get the keys even when the window is
    // not the active one, so this does not depend on the window system giving it focus.
    EXPECT_EQ(wizard().focusWidget(), child<QLineEdit>("E_IP3"));
    // There is no field after the fourth, so here the dot is kept as ordinary text: "5." stays
    // "5.".
    QTest::keyClicks(child<QLineEdit>("E_IP4"), "5.");
    EXPECT_EQ(child<QLineEdit>("E_IP4")->text(), "5.");
}

TEST_F(Wizard, PassedTestLeadsToOptionsAndTheUpdaterGetsTheAddress) {
    p.start();
    p.state().setActiveProject(QStringLiteral("Line3"));
    wizard().show();
    setFields({"127", "0", "0", "1"});
    pinger.script.enqueue(EchoResult::Reply);
    click("Btn_Ping");
    EXPECT_EQ(pinger.addresses, QStringList({"127.0.0.1", "127.0.0.1"}));
    EXPECT_EQ(text("LPing"), "Device Found!");
    EXPECT_EQ(child<QLabel>("LPing")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_TRUE(wizard().Esegui_Ping);
    EXPECT_EQ(wizard().ping_, 1);

    // An edit after the passed test clears the pass: the new address has to answer first.
    child<QLineEdit>("E_IP4")->setText("2");
    EXPECT_FALSE(wizard().Esegui_Ping);
    EXPECT_TRUE(text("LPing").isEmpty());
    click("Btn_Next");
    EXPECT_EQ(p.messages.errors, QStringList({"Device not found in network"}));
    EXPECT_FALSE(onOptionsPage());
    // A refused Next saves nothing, so the address from before is still there. It is replaced only
    // when the options page opens, as checked below.
    EXPECT_EQ(p.state().Last_IP_Address, "192.168.2.205");
    click("Btn_Ping");
    // Skips the two echoes of the first test, leaving the two that went to the edited address.
    EXPECT_EQ(pinger.addresses.mid(2), QStringList({"127.0.0.2", "127.0.0.2"}));
    click("Btn_Next");
    EXPECT_TRUE(onOptionsPage());
    EXPECT_EQ(p.state().Last_IP_Address, "127.0.0.2");
    // The options page names the converter the update goes to.
    EXPECT_TRUE(child<QWidget>("L_Target")->isVisible());
    EXPECT_EQ(text("L_Target"), "GX40311 127.0.0.2");
    const std::pair<const char *, QPoint> places[] = {{"L_Options", {16, 75}},     {"CB_Firmware", {36, 96}},
                                                      {"CB_Read_Firm", {56, 119}}, {"CB_Conf", {36, 142}},
                                                      {"CB_Read_Conf", {56, 165}}, {"Btn_Update", {16, 6}}};
    for (const auto &[name, at] : places)
        EXPECT_EQ(child<QWidget>(name)->pos(), at) << name;
    EXPECT_EQ(child<QCheckBox>("CB_Conf")->text(), "Configuration");

    // An unticked box keeps its place in the updater's arguments as NO, so FW FR PW PR becomes FW
    // NO PW PR and the later steps do not shift.
    child<QCheckBox>("CB_Read_Firm")->setChecked(false);
    click("Btn_Update");
    ASSERT_EQ(starter.programs.size(), 1);
    EXPECT_EQ(starter.programs[0], QDir(p.folder()).filePath(QStringLiteral("TCP_40311_Update" CQ_EXE_SUFFIX)));
    // The updater reads the paths as the system writes them.
    EXPECT_EQ(starter.parameters[0],
              QStringLiteral("127.0.0.2 2007 FW NO PW PR \"%1\" \"%2\"")
                  .arg(p.shownPath("MASTER/sim40311.sim"), p.shownPath("PROJECTS/Line3/bin/bank.bin")));
    EXPECT_TRUE(onOptionsPage());
    wizard().hide();

    // The next showing starts on the address page again, with the boxes as the user left them.
    wizard().show();
    EXPECT_TRUE(child<QWidget>("E_IP1")->isVisible());
    EXPECT_FALSE(child<QWidget>("Btn_Update")->isVisible());
    EXPECT_FALSE(wizard().Esegui_Ping);
    EXPECT_TRUE(text("LPing").isEmpty());
    EXPECT_FALSE(child<QCheckBox>("CB_Read_Firm")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("CB_Firmware")->isChecked());
}

// A reply proves only the address it was sent to: an edit while the last attempt waits passes nothing.
TEST_F(Wizard, AnEditDuringTheTestPassesNothing) {
    p.start();
    wizard().show();
    setFields({"127", "0", "0", "1"});
    pinger.script.enqueue(EchoResult::Reply);
    int attempt = 0;
    pinger.duringEcho = [&] {
        if (++attempt == 2)
            child<QLineEdit>("E_IP4")->setText("9");
    };
    click("Btn_Ping");
    EXPECT_EQ(pinger.addresses, QStringList({"127.0.0.1", "127.0.0.1"}));
    EXPECT_FALSE(wizard().Esegui_Ping);
    EXPECT_NE(text("LPing"), "Device Found!");
    click("Btn_Next");
    EXPECT_FALSE(onOptionsPage());
    EXPECT_EQ(p.messages.errors, QStringList({"Device not found in network"}));
}

TEST_F(Wizard, FailedTestsShowTheirTextAndNextRefuses) {
    p.start();
    wizard().show();
    setFields({"127", "0", "0", "1"});
    struct Case {
        EchoResult result;
        const char *text;
    };
    for (const Case &c : {Case{EchoResult::NoReply, "Device Not Found!"},
                          Case{EchoResult::CannotSend, "Error!!! Check the Ip Address"}}) {
        // Emptied so that nothing left from the case before can answer this one.
        pinger.script.clear();
        pinger.script.enqueue(c.result);
        click("Btn_Ping");
        EXPECT_EQ(text("LPing"), c.text);
        EXPECT_EQ(child<QLabel>("LPing")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_FALSE(wizard().Esegui_Ping);
    }
    click("Btn_Next");
    EXPECT_EQ(p.messages.errors, QStringList({"Device not found in network"}));
    EXPECT_FALSE(onOptionsPage());
    EXPECT_EQ(p.state().Last_IP_Address, "192.168.2.205");
}

// An address of no single device is refused before any echo goes out.
TEST_F(Wizard, AnAddressOfManyDevicesIsRefusedBeforeAnyEcho) {
    p.start();
    wizard().show();
    // With a reply waiting, an echo sent by mistake could pass the test. The refusal therefore
    // cannot be confused with a device that stays silent.
    pinger.script.enqueue(EchoResult::Reply);
    // In order: a multicast group, the limited broadcast address, the unspecified address and one
    // from the reserved range starting at 240.
    for (const QStringList &address : {QStringList{"224", "0", "0", "1"}, QStringList{"255", "255", "255", "255"},
                                       QStringList{"0", "0", "0", "0"}, QStringList{"240", "1", "2", "3"}}) {
        SCOPED_TRACE(address.join('.').toStdString());
        setFields(address);
        click("Btn_Ping");
        EXPECT_EQ(text("LPing"), "Not one device's address!");
        EXPECT_EQ(child<QLabel>("LPing")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_FALSE(wizard().Esegui_Ping);
    }
    EXPECT_TRUE(pinger.addresses.isEmpty()) << pinger.addresses.join(' ').toStdString();
    click("Btn_Next");
    EXPECT_FALSE(onOptionsPage());
    // One device's address goes on as before (a loopback one: the echo is
    // scripted, and even so nothing here names a host off this machine).
    setFields({"127", "0", "0", "7"});
    click("Btn_Ping");
    EXPECT_TRUE(wizard().Esegui_Ping);
    // This is the first entry in the whole record, so none of the four refused addresses was sent
    // before it. value() gives an empty string if the list is empty, so a missing echo fails the
    // check without an out-of-range access.
    EXPECT_EQ(pinger.addresses.value(0), "127.0.0.7");
}

TEST_F(Wizard, EnterInAnAddressFieldPressesNoButton) {
    p.start();
    wizard().show();
    // A QPushButton inside a QDialog is auto-default unless told otherwise, and Enter in a line
    // edit would then press one. The search also finds hidden buttons, so those of the options
    // page are covered too.
    for (const QPushButton *button : wizard().findChildren<QPushButton *>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->objectName().toStdString();
    for (const char *name : {"E_IP1", "E_IP4"}) {
        child<QLineEdit>(name)->setFocus();
        QTest::keyClick(child<QLineEdit>(name), Qt::Key_Return);
        EXPECT_TRUE(pinger.addresses.isEmpty()) << name;
        EXPECT_TRUE(wizard().isVisible()) << name;
    }
}

TEST_F(Wizard, EscapeClosesTheAddressPageButNotTheOptionsPage) {
    p.start();
    wizard().show();
    setFields({"127", "0", "0", "1"});
    pinger.script.enqueue(EchoResult::Reply);
    click("Btn_Ping");
    click("Btn_Next");
    ASSERT_TRUE(onOptionsPage());
    // QDialog normally turns Escape into a reject, which would close the wizard here.
    QTest::keyClick(&wizard(), Qt::Key_Escape);
    EXPECT_TRUE(wizard().isVisible());
    EXPECT_TRUE(onOptionsPage());
    // The close box still closes it.
    wizard().close();
    EXPECT_FALSE(wizard().isVisible());

    // A new showing starts on the address page, where Escape closes the dialog again.
    wizard().show();
    QTest::keyClick(&wizard(), Qt::Key_Escape);
    EXPECT_FALSE(wizard().isVisible());
}

TEST_F(Wizard, ARefusedIcmpSocketSaysHowToAllowTheEcho) {
    p.start();
    wizard().show();
    setFields({"127", "0", "0", "1"});
    pinger.script.enqueue(EchoResult::NotPermitted);
    click("Btn_Ping");
    // A refused socket ends the test after one attempt, where an answered test makes two.
    EXPECT_EQ(pinger.addresses.size(), 1);
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_EQ(p.messages.errors[0], p.state().T(1716));
    // The message has to name both remedies: the kernel setting that lets chosen groups open ICMP
    // sockets, and the capability that lets the program open a raw one.
    EXPECT_TRUE(p.messages.errors[0].contains("net.ipv4.ping_group_range"));
    EXPECT_TRUE(p.messages.errors[0].contains("setcap cap_net_raw+ep"));
    // The address is not blamed: it was never the fault.
    EXPECT_TRUE(text("LPing").isEmpty());
    EXPECT_FALSE(wizard().Esegui_Ping);
}

// Enters the wizard as a user does, from the main window, with a project named Line3 on disk.
class UpdateDevice : public Wizard {
protected:
    // ParGen.xml is written before the program starts and the project is selected, so it exists by
    // the time Set_Files() runs. An empty argument gives a file with an empty root element, not a
    // missing file.
    void startWithLine3(const QByteArray &parGen) {
        p.makeFolder("PROJECTS/Line3/bin");
        // Set Communication confirmed once, with every value at its default when none is given.
        p.writeFile("PROJECTS/Line3/ParGen.xml", parGen.isEmpty() ? QByteArray("<Par_Gen/>") : parGen);
        p.start();
        p.state().setActiveProject(QStringLiteral("Line3"));
        p.state().Set_Files();
    }
    // Presses Update Device; true when the wizard opened (it is closed again at once).
    bool pressUpdateDevice() {
        // Shared with the helper's wait, which outlives this call when no window opens.
        const auto opened = std::make_shared<bool>(false);
        // Has to be armed before the click: the wizard is modal, so the click does not return
        // until the dialog closes.
        whenModal([this, opened](QWidget *modal) {
            *opened = modal == &wizard();
            // Closes whichever dialog came up, even an unexpected one, so that the click below can
            // return and the test fails on its result instead of hanging.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        });
        QTest::mouseClick(p.program().mainWindow().findChild<LbButton *>("Btn_CreateBin"), Qt::LeftButton);
        QTest::qWait(30);
        return *opened;
    }
};

TEST_F(UpdateDevice, WritesTheImageThenOpensTheWizard) {
    startWithLine3({});
    EXPECT_TRUE(pressUpdateDevice());
    const QByteArray bank = p.readFile("PROJECTS/Line3/bin/bank.bin");
    ASSERT_EQ(bank.size(), 2048);
    // The expected bytes come from a second compile of the same state. This shows that the file
    // holds the complete compiled image, not that each byte in it has the right meaning.
    USaveBincc compiled(p.state());
    compiled.Compile_Configuration();
    EXPECT_EQ(bank, compiled.image());
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

// Cancel pressed while an echo test runs: the test ends after its current
// attempt, the wizard closes only then, and the next Update Device opens it again.
TEST_F(UpdateDevice, CancelDuringAnEchoTestWaitsForTheAttemptThenCloses) {
    startWithLine3({});
    // Stays -1 if the echo callback never ran; otherwise 0 means the wizard closed at once and 1
    // means it was still shown after Cancel.
    int stillShownAfterCancel = -1;
    pinger.duringEcho = [&] {
        // The address is already recorded when the callback runs, so a size of 1 means the first
        // attempt is in progress.
        if (pinger.addresses.size() == 1) {
            click("Btn_Cancel");
            stillShownAfterCancel = wizard().isVisible() ? 1 : 0;
        }
    };
    bool pinged = false;
    // The wizard must close by itself once the attempt ends; the helper rejects it otherwise.
    whenModal([&](QWidget *modal) {
        ASSERT_EQ(modal, &wizard());
        pinged = true;
        setFields({"127", "0", "0", "1"});
        click("Btn_Ping");
    });
    // Returns only when the wizard has closed. The Ping click, and the Cancel click inside its
    // echo, both run nested within this one.
    QTest::mouseClick(p.program().mainWindow().findChild<LbButton *>("Btn_CreateBin"), Qt::LeftButton);
    EXPECT_TRUE(pinged);
    EXPECT_EQ(stillShownAfterCancel, 1);
    // One echo instead of the usual two: Cancel let the running attempt finish and prevented the
    // second.
    EXPECT_EQ(pinger.addresses.size(), 1);
    EXPECT_FALSE(wizard().isVisible());

    pinger.duringEcho = {};
    EXPECT_TRUE(pressUpdateDevice());
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST_F(UpdateDevice, AFailedWriteIsShownAndTheWizardStaysClosed) {
    startWithLine3({});
    p.writeFile("PROJECTS/Line3/bin/bank.bin", "old");
    // With its folder gone, bank.bin cannot be written. This makes the write fail even for root,
    // whom file permissions would not stop.
    QDir(p.path("PROJECTS/Line3/bin")).removeRecursively();
    EXPECT_FALSE(pressUpdateDevice());
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].contains("bank.bin"));
}

TEST_F(UpdateDevice, AParseErrorStopsBeforeAnythingIsWritten) {
    // Neither element is closed, so the XML cannot be parsed.
    startWithLine3("<Par_Gen><DNETS_ID_DEV>");
    p.writeFile("PROJECTS/Line3/bin/bank.bin", "old");
    EXPECT_FALSE(pressUpdateDevice());
    EXPECT_EQ(p.messages.errors.size(), 1);
    // Opening the file for writing would already have emptied it, so the old content shows that
    // the stop came before that.
    EXPECT_EQ(p.readFile("PROJECTS/Line3/bin/bank.bin"), "old");
}

} // namespace
