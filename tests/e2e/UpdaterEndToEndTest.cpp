// The real configurator starts the real updater, which writes to a real TFTP
// server. The updater's port is always 2007, so the whole run (server, X server,
// configurator, updater) happens inside a private network namespace where
// 127.0.0.1:2007 is free whatever else runs on the machine; nothing leaves it.
#include "ControlPositions.h"
#include "LiteralImage.h"
#include "LoopbackTftpServer.h"
#include "PrivateNetwork.h"
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#ifndef CQ_PROGRAM_PATH
#error "CQ_PROGRAM_PATH must name the built program"
#endif
#ifndef CQ_UPDATER_PATH
#error "CQ_UPDATER_PATH must name the built updater"
#endif

namespace {

// This environment variable splits the two runs: when it is set, the outer test skips and the
// fixture's test runs; when it is unset, the reverse happens. Without it the inner process would
// start yet another one.
constexpr char kInsideMarker[] = "CQ_UPDATER_E2E_INSIDE_NAMESPACE";
constexpr quint16 kUpdatePort = 2007;

// bank.bin of a new configuration saved with Set Communication's defaults: 500K,
// node 10, 192.168.0.5, byte sum 3351.
QByteArray defaultsImage() {
    // Low byte first, 20 A1 07 is 0x07A120 = 500000 and 17 0D is 0x0D17 = 3351. Against the
    // typical image the baud rate bytes sum to 155 less, the node to 2 less and the address to 15
    // less: 3523 - 172 = 3351.
    return literalImage("20A107", "0A", "C0A80005", "170D0000");
}

// Outside the namespace: make one and run this test again inside it.
TEST(UpdaterEndToEnd, UpdateWritesBankBinThroughTheRealUpdater) {
    if (qEnvironmentVariableIsSet(kInsideMarker))
        GTEST_SKIP() << "inside run";
    if (const QString why = privateNetworkUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString() << "; not run";
    QByteArray output;
    // The filter limits the inner run to the one fixture below, and the run may take up to 240000
    // ms, which is four minutes.
    const int code = runSelfInPrivateNetwork(kInsideMarker, {QStringLiteral("--gtest_filter=UpdaterInNamespace.*")},
                                             240000, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    // The exit code is also 0 when the inner test is skipped, so the summary must say that one
    // test passed. A skip inside, for example for want of Xvfb, therefore fails here.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Sets up the complete installation in a temporary folder, with the server already listening
// before the configurator can start the updater.
class UpdaterInNamespace : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kInsideMarker))
            GTEST_SKIP() << "runs only inside the private network namespace";
        // The marker alone proves nothing, as it could be set by hand. This check keeps the run
        // from using port 2007 on the machine's real network.
        ASSERT_TRUE(onlyLoopback()) << "not inside a private network namespace";
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<LoopbackTftpServer>(kUpdatePort, true);
        ASSERT_TRUE(server->running() && server->error().isEmpty()) << server->error().toStdString();
        if (!x.startServer())
            GTEST_SKIP() << "Xvfb is not available";
        program = path(QStringLiteral("CQ40311"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_PROGRAM_PATH), program));
        // Copied under the name by which the configurator starts its updater.
        ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_UPDATER_PATH), path(QStringLiteral("TCP_40311_Update"))));
        // The updater's window is a module beside it, as installed.
        const QString module = QFileInfo(QStringLiteral(CQ_UPDATER_PATH)).dir().filePath("libcq_updater_window.so");
        ASSERT_TRUE(QFile::copy(module, path(QStringLiteral("libcq_updater_window.so"))));
    }

    QString path(const QString &relative) const { return QDir(dir.path()).filePath(relative); }

    void writeFile(const QString &relative, const QByteArray &bytes) const {
        // The parent folder is made first because MASTER does not exist yet: files are placed
        // before the program's first start.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString open(const QString &main, QPoint button, const QString &title) {
        x.click(main, button.x(), button.y());
        const QString dialog = x.findWindow(title);
        EXPECT_FALSE(dialog.isEmpty()) << title.toStdString() << " did not open";
        QThread::msleep(300);
        return dialog;
    }

    // Destruction runs upwards from the last member: the session stops the configurator and the X
    // server first, then the TFTP server goes, and the folder is removed last.
    QTemporaryDir dir;
    std::unique_ptr<LoopbackTftpServer> server;
    XSession x;
    QString program;
};

TEST_F(UpdaterInNamespace, NewSetCommunicationUpdateDevicePingNextUpdate) {
    QByteArray firmware(200 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same 200 * 1024 = 204800 bytes in each run, so a failure can be
    // repeated.
    QRandomGenerator generator(7);
    for (char &b : firmware)
        b = char(generator.generate());
    writeFile(QStringLiteral("MASTER/sim40311.sim"), firmware);
    // The wizard begins with the last address used, so it is set to loopback before the program
    // starts.
    writeFile(QStringLiteral("Velmoran.xml"),
              "<Conf_Settings><lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd></Conf_Settings>");

    ASSERT_TRUE(x.startProgram(program, dir.path()));
    const QString main = x.findWindow(QStringLiteral("^Quellnet - Velmoran CQ40311"));
    ASSERT_FALSE(main.isEmpty()) << "main window did not appear";
    QThread::msleep(300);

    const QString create = open(main, kNew, QStringLiteral("^Create New Configuration$"));
    ASSERT_FALSE(create.isEmpty());
    x.type(create, QStringLiteral("Line3"));
    x.key(create, QStringLiteral("Return"));
    QThread::msleep(500);
    const QString parGen = open(main, kSetCommunication, QStringLiteral("^Set Communication$"));
    ASSERT_FALSE(parGen.isEmpty());
    // OK without any edits, so bank.bin must come out as defaultsImage().
    x.click(parGen, kParGenOk.x(), kParGenOk.y());
    QThread::msleep(500);

    const QString wizard = open(main, kUpdateDevice, QStringLiteral("^Update Firmware from Etherner"));
    ASSERT_FALSE(wizard.isEmpty());
    const char *octets[] = {"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i) {
        x.click(wizard, kWizardFieldLefts[i] + 20, kWizardFieldTop);
        // The boxes already hold an address, so the old octet is selected and then replaced by the
        // typed one.
        x.key(wizard, QStringLiteral("ctrl+a"));
        x.type(wizard, QLatin1String(octets[i]));
    }
    x.click(wizard, kPing.x(), kPing.y());
    // Gives the echo test time to finish; Next shows an error box if it has not succeeded.
    QThread::msleep(1500);
    x.click(wizard, kNext.x(), kNext.y());
    QThread::msleep(500);
    ASSERT_TRUE(x.findWindow(QStringLiteral("^Error$"), 300).isEmpty()) << "the echo test did not pass";
    x.click(wizard, kUpdate.x(), kUpdate.y());

    // The updater's window carries its result in its title once it is done.
    const QString updater = x.findWindow(QStringLiteral("^TCP_40311_Update - Update completed and verified$"), 30000);
    ASSERT_FALSE(updater.isEmpty()) << "the updater did not report a verified update";
    x.key(updater, QStringLiteral("space")); // Close has the focus
    QThread::msleep(500);
    EXPECT_TRUE(x.findWindow(QStringLiteral("^TCP_40311_Update"), 2000).isEmpty()) << "the updater window stayed";

    // Compares what arrived at the server, so the whole path from the dialog's defaults to the
    // transferred bytes is covered.
    EXPECT_EQ(server->file(QStringLiteral("bank.bin")).toHex(), defaultsImage().toHex());
    // A plain equality inside EXPECT_TRUE keeps a failure from printing two 200 KB arrays.
    EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware) << "sim40311.sim on the server differs";

    // The configurator's wait has ended with the updater; it takes input again.
    x.pressCloseBox(wizard);
    // Lets the wizard close before the main window's own close button is clicked.
    QThread::msleep(300);
    x.click(main, kClose.x(), kClose.y());
    EXPECT_TRUE(x.waitForExit(10000)) << "the configurator did not end";
}

} // namespace
