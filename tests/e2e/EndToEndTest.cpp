/*
 * Runs the built program on its own Xvfb display and works it from outside with mouse clicks and
 * key presses. Each test copies the executable into a fresh temporary folder, so the settings,
 * projects and language files it uses lie there and can be prepared before the start or read
 * afterwards. Windows are found by title, controls by the fixed points of ControlPositions.h, so a
 * moved control or changed title has to be followed there or here. Short pauses let the program
 * catch up between steps. The external updater is replaced by a script that records its arguments.
 */
#include "ControlPositions.h"
#include "LiteralImage.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef CQ_PROGRAM_PATH
#error "CQ_PROGRAM_PATH must name the built program"
#endif

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
// in the test.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What Set Communication must save after the typical run, byte for byte, including the version
// comment and the final line feed. The run enters only the last address octet, the node number and
// the baud rate; the other values are the dialog's own.
const QByteArray kTypicalParGen =
    "<Par_Gen><EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2>"
    "<EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>20</EtherNetIP_IP4>"
    "<EtherNetIP_SM1>255</EtherNetIP_SM1><EtherNetIP_SM2>255</EtherNetIP_SM2>"
    "<EtherNetIP_SM3>255</EtherNetIP_SM3><EtherNetIP_SM4>0</EtherNetIP_SM4>"
    "<EtherNetIP_GAT1>192</EtherNetIP_GAT1><EtherNetIP_GAT2>168</EtherNetIP_GAT2>"
    "<EtherNetIP_GAT3>0</EtherNetIP_GAT3><EtherNetIP_GAT4>1</EtherNetIP_GAT4>"
    "<EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT><EtherNetIP_PORT>44818</EtherNetIP_PORT>"
    "<EtherNetIP_NB_Input>455</EtherNetIP_NB_Input><EtherNetIP_NB_Output>455</EtherNetIP_NB_Output>"
    "<DNETS_ID_DEV>12</DNETS_ID_DEV><DNETS_BAUDRATE>1</DNETS_BAUDRATE></Par_Gen><!--SW_VERSION = 1.001-->\n";

// The typical run's bank.bin: 250K, node 12, 192.168.0.20, byte sum 3523.
QByteArray typicalImage() {
    return literalImage("90D003", "0C", "C0A80014", "C30D0000");
}

// Stands in for the external updater: records its arguments one per line, then
// takes about a second, as a short transfer would.
const QByteArray kRecordingUpdater =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/updater-args.txt\"; done\n"
    "sleep 1\n";

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Skipping in SetUp also keeps the test body from running, so a machine without Xvfb
        // reports the tests as skipped instead of failed.
        if (!x.startServer())
            GTEST_SKIP() << "Xvfb is not available";
        // The program lives in its own temporary program folder, as installed.
        program = QDir(dir.path()).filePath(QStringLiteral("CQ40311"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_PROGRAM_PATH), program));
    }

    // Gives back the window id, or an empty string if no window came up. It returns a value, so it
    // cannot use ASSERT itself; callers have to check the result before clicking.
    QString startAndFindMain() {
        EXPECT_TRUE(x.startProgram(program, dir.path()));
        const QString main = x.findWindow(QStringLiteral("^Quellnet - Velmoran CQ40311"));
        EXPECT_FALSE(main.isEmpty()) << "main window did not appear";
        // The window can be found before it is ready to take clicks.
        QThread::msleep(300);
        return main;
    }

    QString path(const QString &relative) const { return QDir(dir.path()).filePath(relative); }

    // A failed ASSERT here leaves just this helper; the failure is recorded, but the calling test
    // goes on.
    void writeFile(const QString &relative, const QByteArray &bytes, bool executable = false) const {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Needed for the updater script, which the program could not start without the execute
        // permission.
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // Replaces the text of the edit box under a point of a window.
    void typeInto(const QString &window, QPoint at, const QString &text) {
        // The click gives the box the focus and ctrl+a selects its content, so the typed text
        // replaces the old value instead of being added to it.
        x.click(window, at.x(), at.y());
        x.key(window, QStringLiteral("ctrl+a"));
        x.type(window, text);
    }

    // Opens a dialog from the main window and returns its id.
    QString open(const QString &main, QPoint button, const QString &title) {
        // The title is a regular expression. As in startAndFindMain, the caller must check for an
        // empty id.
        x.click(main, button.x(), button.y());
        const QString dialog = x.findWindow(title);
        EXPECT_FALSE(dialog.isEmpty()) << title.toStdString() << " did not open";
        QThread::msleep(300);
        return dialog;
    }

    // Ends the program through its own close button, so that it gets to save its settings, and
    // allows ten seconds for that.
    void closeProgram(const QString &main) {
        x.click(main, kClose.x(), kClose.y());
        ASSERT_TRUE(x.waitForExit(10000)) << "program did not end";
    }

    // Copies the language files that lie beside the built program. Call it before the start; tests
    // that stay in English do without it.
    void copyLanguages() {
        const QDir shipped(QFileInfo(QStringLiteral(CQ_PROGRAM_PATH)).dir().filePath(QStringLiteral("LANGUAGE")));
        QDir().mkpath(path(QStringLiteral("LANGUAGE")));
        for (const QString &name : shipped.entryList(QDir::Files))
            QFile::copy(shipped.filePath(name), path(QStringLiteral("LANGUAGE/") + name));
    }

    // Declared before the X session, so the folder is destroyed after it.
    QTemporaryDir dir;
    XSession x;
    QString program;
};

TEST_F(EndToEnd, FirstStartRefusesStepsAndWritesSettingsOnClose) {
    const QString main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());
    // The test creates none of these folders; the program has to do so when it starts.
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QDir(path(QLatin1String(folder))).exists()) << folder;
    EXPECT_EQ(x.geometry(main).size(), QSize(694, 352));

    x.click(main, kSetCommunication.x(), kSetCommunication.y());
    const QString box = x.findWindow(QStringLiteral("^Error$"));
    ASSERT_FALSE(box.isEmpty()) << "no refusal box";
    x.key(box, QStringLiteral("Return"));
    QThread::msleep(300);
    // The half-second limit keeps the search short, since here the window is expected to be gone.
    EXPECT_TRUE(x.findWindow(QStringLiteral("^Error$"), 500).isEmpty()) << "refusal box did not close";

    x.click(main, kClose.x(), kClose.y());
    ASSERT_TRUE(x.waitForExit(10000)) << "program did not end";
    EXPECT_EQ(x.program().exitStatus(), QProcess::NormalExit);
    // No settings file existed before, so these are the defaults: no last project, English and
    // every switch off.
    EXPECT_EQ(readAll(path(QStringLiteral("Velmoran.xml"))),
              "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
              "</lastipadd><lastlang><language>English</language></lastlang><lastinternet>"
              "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
}

TEST_F(EndToEnd, TypicalRunFromNewConfigurationToUpdater) {
    // The wizard starts from the last address: make it loopback before anything can be sent.
    writeFile(QStringLiteral("Velmoran.xml"),
              "<Conf_Settings><lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd></Conf_Settings>");
    // Placed beside the program under the name it starts, so no real transfer takes place.
    writeFile(QStringLiteral("TCP_40311_Update"), kRecordingUpdater, true);
    QString main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());

    const QString create = open(main, kNew, QStringLiteral("^Create New Configuration$"));
    ASSERT_FALSE(create.isEmpty());
    // Typed without a click first, so the name box must have the focus when the dialog opens.
    x.type(create, QStringLiteral("Line3"));
    x.key(create, QStringLiteral("Return"));
    QThread::msleep(500);
    EXPECT_TRUE(QDir(path(QStringLiteral("PROJECTS/Line3/bin"))).exists());

    const QString parGen = open(main, kSetCommunication, QStringLiteral("^Set Communication$"));
    ASSERT_FALSE(parGen.isEmpty());
    typeInto(parGen, kIp4, QStringLiteral("20"));
    typeInto(parGen, kNodeId, QStringLiteral("12"));
    // The baud rate is set by keyboard: Tab leads from the node box to the list and Up moves the
    // choice by one, which must end as DNETS_BAUDRATE 1 in the file below.
    x.click(parGen, kNodeId.x(), kNodeId.y());
    x.key(parGen, QStringLiteral("Tab"));
    x.key(parGen, QStringLiteral("Up"));
    x.click(parGen, kParGenOk.x(), kParGenOk.y());
    QThread::msleep(500);
    EXPECT_EQ(readAll(path(QStringLiteral("PROJECTS/Line3/ParGen.xml"))), kTypicalParGen);

    const QString wizard = open(main, kUpdateDevice, QStringLiteral("^Update Firmware from Etherner"));
    ASSERT_FALSE(wizard.isEmpty());
    // Read as soon as the wizard is open and before any button in it is pressed: the image must be
    // complete by then.
    const QByteArray bank = readAll(path(QStringLiteral("PROJECTS/Line3/bin/bank.bin")));
    EXPECT_EQ(bank.size(), 2048);
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(bank.toHex(), typicalImage().toHex());

    const char *octets[] = {"127", "0", "0", "1"};
    // Adding 20 puts each click inside its box: x is 55, 111, 167 and 223.
    for (int i = 0; i < 4; ++i)
        typeInto(wizard, QPoint(kWizardFieldLefts[i] + 20, kWizardFieldTop), QLatin1String(octets[i]));
    x.click(wizard, kPing.x(), kPing.y());
    // Time for the loopback address to answer the ping; Next depends on that result.
    QThread::msleep(1500);
    // Next refuses with an error box unless the device was found.
    x.click(wizard, kNext.x(), kNext.y());
    QThread::msleep(500);
    EXPECT_TRUE(x.findWindow(QStringLiteral("^Error$"), 300).isEmpty()) << "the device was not found";
    x.click(wizard, kUpdate.x(), kUpdate.y());
    // Longer than the one second the script sleeps, so its argument file is complete when it is
    // read.
    QThread::msleep(2500);
    const QStringList args = QString::fromUtf8(readAll(path(QStringLiteral("updater-args.txt"))))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order is part of the contract with the updater: address first, the two image files last,
    // both as full paths. The script appends to its file, so a second start of the updater would
    // lengthen the list and fail here as well.
    EXPECT_EQ(args, QStringList({QStringLiteral("127.0.0.1"), QStringLiteral("2007"), QStringLiteral("FW"),
                                 QStringLiteral("FR"), QStringLiteral("PW"), QStringLiteral("PR"),
                                 path(QStringLiteral("MASTER/sim40311.sim")),
                                 path(QStringLiteral("PROJECTS/Line3/bin/bank.bin"))}));
    // Escape does nothing on the options page; only the close box closes it.
    if (!x.findWindow(QStringLiteral("^Update Firmware from Etherner"), 300).isEmpty())
        x.pressCloseBox(wizard);
    QThread::msleep(300);
    closeProgram(main);
    // The active configuration is found in the settings after closing, and the restart below
    // relies on it.
    EXPECT_TRUE(readAll(path(QStringLiteral("Velmoran.xml"))).contains("<projectname>Line3</projectname>"));

    // Restarted, Line3 is active again: Set Communication opens instead of refusing.
    main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());
    const QString again = open(main, kSetCommunication, QStringLiteral("^Set Communication$"));
    EXPECT_FALSE(again.isEmpty());
    EXPECT_TRUE(x.findWindow(QStringLiteral("^Error$"), 300).isEmpty());
    x.key(again, QStringLiteral("Escape"));
    QThread::msleep(300);
    closeProgram(main);
}

TEST_F(EndToEnd, SwitchingToItalianRelabelsAndIsRemembered) {
    copyLanguages();
    QString main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());
    const QString options = open(main, kOptions, QStringLiteral("^Software Options$"));
    ASSERT_FALSE(options.isEmpty());
    x.click(options, kThirdLanguageFlag.x(), kThirdLanguageFlag.y());
    const QString question = x.findWindow(QStringLiteral("^Confirm$"));
    ASSERT_FALSE(question.isEmpty()) << "no language question";
    // Every question answers No to Enter; Yes takes its key.
    x.key(question, QStringLiteral("y"));
    QThread::msleep(500);
    // The open dialog changes its title in place, so its old window id still serves for the OK
    // click.
    EXPECT_FALSE(x.findWindow(QStringLiteral("^Opzioni del software$"), 3000).isEmpty());
    x.click(options, kOptionsOk.x(), kOptionsOk.y());
    QThread::msleep(500);
    // The choice is in the settings file as soon as OK is pressed, while the program is still
    // running.
    EXPECT_TRUE(readAll(path(QStringLiteral("Velmoran.xml"))).contains("<language>Italiano</language>"));

    const QString create = open(main, kNew, QStringLiteral("^Crea nuova configurazione$"));
    ASSERT_FALSE(create.isEmpty()) << "the main window's dialogs are not Italian";
    x.key(create, QStringLiteral("Escape"));
    QThread::msleep(300);
    closeProgram(main);

    // A second process in the same folder: the language can reach it only through what the first
    // one saved.
    main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());
    const QString again = open(main, kNew, QStringLiteral("^Crea nuova configurazione$"));
    EXPECT_FALSE(again.isEmpty()) << "Italian was not remembered";
    x.key(again, QStringLiteral("Escape"));
    QThread::msleep(300);
    closeProgram(main);
}

} // namespace
