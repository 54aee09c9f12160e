#include "LoopbackTftpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output;
    qint64 ms = 0;
};

// Runs the built updater without a window, as a script would.
Outcome runUpdater(const QStringList &tokens) {
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(CQ_UPDATER_PATH), QStringList{"--no-window"} + tokens);
    const bool ended = process.waitForFinished(30000);
    Outcome o;
    o.ms = timer.elapsed();
    if (!ended) {
        process.kill();
        process.waitForFinished(2000);
        ADD_FAILURE() << "the updater did not end within 30 s";
        return o;
    }
    o.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // UTF-8 on every system.
    o.output = QString::fromUtf8(process.readAllStandardOutput());
    return o;
}

class UpdaterProgram : public ::testing::Test {
protected:
    QString local(const char *name, const QByteArray &bytes) { return writeLocalFile(files.path(), name, bytes); }
    QStringList tokens(quint16 port, QStringList words) {
        return QStringList{"127.0.0.1", QString::number(port)} + words +
               QStringList{local("sim40311.sim", firmware), local("bank.bin", image)};
    }
    QTemporaryDir files;
    const QByteArray firmware = QByteArray(1024 * 1024, 'f') + "end";
    const QByteArray image = QByteArray(2048, 'c');
};

TEST_F(UpdaterProgram, AllStepsSucceedWithExitCodeZeroAndReportEachStep) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    const Outcome o = runUpdater(tokens(server.port(), {"FW", "FR", "PW", "PR"}));
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();
    for (const char *line : {"FW Write firmware: running", "FW 1048579 of 1048579 bytes", "FW Write firmware: done",
                             "FR Verify firmware: done", "PW Write configuration: done",
                             "PR Verify configuration: done", "result: Update completed and verified"})
        EXPECT_TRUE(o.output.contains(QLatin1String(line))) << line << "\n" << o.output.toStdString();
    EXPECT_TRUE(server.file("sim40311.sim") == firmware);
    EXPECT_TRUE(server.file("bank.bin") == image);
}

TEST_F(UpdaterProgram, AFailedStepEndsWithExitCodeOne) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    QByteArray other = image;
    other[2047] = 'x';
    server.putFile("bank.bin", other);
    Outcome o = runUpdater(tokens(server.port(), {"NO", "NO", "NO", "PR"}));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.endsWith("result: read-back differs from the file at byte offset 2047\n"))
        << o.output.toStdString();

    QStringList missing = tokens(server.port(), {"FW", "NO", "NO", "NO"});
    missing[6] = QDir(files.path()).filePath("MASTER/sim40311.sim");
    o = runUpdater(missing);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains("result: file missing: " + missing[6])) << o.output.toStdString();
}

// Paths reach the updater as the user wrote them, and come back so in what it
// prints: on Windows main's own argv would hold "??" for these letters.
TEST_F(UpdaterProgram, PathsWithLettersBeyondTheAnsiPageArriveIntact) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    const QString folder = QDir(files.path()).filePath(QStringLiteral("L\u00EDnea \u540D\u524D"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList words{"127.0.0.1",
                            QString::number(server.port()),
                            "FW",
                            "FR",
                            "PW",
                            "PR",
                            writeLocalFile(folder, "sim40311.sim", firmware),
                            writeLocalFile(folder, "bank.bin", image)};
    Outcome o = runUpdater(words);
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();
    EXPECT_TRUE(server.file("bank.bin") == image);

    QStringList missing = words;
    missing[7] = QDir(folder).filePath(QStringLiteral("\u540D.bin"));
    o = runUpdater(missing);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains("result: file missing: " + missing[7])) << o.output.toStdString();
}

TEST_F(UpdaterProgram, ASilentServerIsReportedAfterFiveSeconds) {
    SilentServer silent;
    const Outcome o = runUpdater(tokens(silent.port(), {"FW", "FR", "PW", "PR"}));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains(QStringLiteral("result: no answer from 127.0.0.1:%1 after 5 s").arg(silent.port())))
        << o.output.toStdString();
    EXPECT_GE(o.ms, 4900);
    EXPECT_LT(o.ms, 8000);
}

TEST_F(UpdaterProgram, ABadCommandLineEndsWithExitCodeTwoAndSendsNothing) {
    // The port of each case is a silent server's, so any datagram would be counted.
    SilentServer silent;
    const QString port = QString::number(silent.port());
    const QStringList good = tokens(silent.port(), {"FW", "FR", "PW", "PR"});
    QStringList badAddress = good;
    badAddress[0] = "127.0.0.256";
    QStringList splitAddress = good;
    splitAddress.replace(0, "127 .0.0.1");
    QStringList badWord = good;
    badWord[3] = "XX";
    const QStringList cases[] = {badAddress, splitAddress, badWord, good.mid(0, 7), good + QStringList{"more"}, {}};
    for (const QStringList &c : cases) {
        const Outcome o = runUpdater(c);
        EXPECT_EQ(o.exitCode, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(o.output.startsWith("result: bad command line: ")) << o.output.toStdString();
    }
    EXPECT_EQ(silent.received(), 0);
}

} // namespace
