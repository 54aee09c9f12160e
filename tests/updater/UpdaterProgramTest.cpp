/*
 * Runs the built updater as a separate process against a TFTP server on loopback and judges it
 * from outside: by exit code, standard output, elapsed time and the bytes the server holds
 * afterwards. The arguments are positional: address, port, four step words, firmware path,
 * configuration path, so the two paths sit at indexes 6 and 7. A test creates its server first,
 * because the server's port goes into the arguments, then writes the local files and starts the
 * run. Exit code 0 means success, 1 a failed step and 2 a refused command line.
 */
#include "LoopbackTftpServer.h"
#include "platform/StartProgram.h"
#include "updatewizard/UpdaterCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The exit code stays -1 when the run timed out or crashed, so it cannot be mistaken for the 0, 1
// or 2 the tests expect.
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
    // The tokens go as a list, not as one string, so a token with a blank in it still arrives as a
    // single argument.
    process.start(QStringLiteral(CQ_UPDATER_PATH), QStringList{"--no-window"} + tokens);
    // This blocks the test's thread without running its event loop, so the server must be able to
    // answer without that loop.
    const bool ended = process.waitForFinished(30000);
    Outcome o;
    o.ms = timer.elapsed();
    if (!ended) {
        // The second wait lets the killed process end before QProcess is destroyed. The caller
        // gets exit code -1 and an empty output.
        process.kill();
        process.waitForFinished(2000);
        ADD_FAILURE() << "the updater did not end within 30 s";
        return o;
    }
    // After a crash exitCode() has no meaning, so it is not passed on.
    o.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // UTF-8 on every system.
    o.output = QString::fromUtf8(process.readAllStandardOutput());
    return o;
}

// The run with the file at tokens[index] replaced by path, which does not
// exist: it fails and names the path as it was given.
void expectFileMissing(QStringList tokens, int index, const QString &path) {
    // The list was taken by value, so the caller's tokens stay usable for another run.
    tokens[index] = path;
    const Outcome o = runUpdater(tokens);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains("result: file missing: " + path)) << o.output.toStdString();
}

class UpdaterProgram : public ::testing::Test {
protected:
    QString local(const char *name, const QByteArray &bytes) { return writeLocalFile(files.path(), name, bytes); }
    // Writes both local files anew on each call and puts their paths last, after the four step
    // words.
    QStringList tokens(quint16 port, QStringList words) {
        return QStringList{"127.0.0.1", QString::number(port)} + words +
               QStringList{local("sim40311.sim", firmware), local("bank.bin", image)};
    }
    // Removed with its contents when the test ends, so no test sees another's files.
    QTemporaryDir files;
    // 1024 * 1024 + 3 = 1048579 bytes. The size is no multiple of a 512 or 1428 byte block, so the
    // last block is a short one, and a lost tail would show as the missing "end".
    const QByteArray firmware = QByteArray(1024 * 1024, 'f') + "end";
    const QByteArray image = QByteArray(2048, 'c');
};

TEST_F(UpdaterProgram, AllStepsSucceedWithExitCodeZeroAndReportEachStep) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    const Outcome o = runUpdater(tokens(server.port(), {"FW", "FR", "PW", "PR"}));
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();
    // These lines are looked for anywhere in the output, in no checked order; the exact sequence
    // is compared in PrintsTheSameLinesOnEverySystem.
    for (const char *line : {"FW Write firmware: running", "FW 1048579 of 1048579 bytes", "FW Write firmware: done",
                             "FR Verify firmware: done", "PW Write configuration: done",
                             "PR Verify configuration: done", "result: Update completed and verified"})
        EXPECT_TRUE(o.output.contains(QLatin1String(line))) << line << "\n" << o.output.toStdString();
    // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of bytes.
    EXPECT_TRUE(server.file("sim40311.sim") == firmware);
    EXPECT_TRUE(server.file("bank.bin") == image);
}

TEST_F(UpdaterProgram, AFailedStepEndsWithExitCodeOne) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    QByteArray other = image;
    // Only the last of the 2048 bytes differs, so the read-back has to compare right to the end to
    // notice it.
    other[2047] = 'x';
    server.putFile("bank.bin", other);
    // With "NO" for the first three steps nothing is written, and the altered file on the server
    // is still there for PR to read.
    const Outcome o = runUpdater(tokens(server.port(), {"NO", "NO", "NO", "PR"}));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.endsWith("result: read-back differs from the file at byte offset 2047\n"))
        << o.output.toStdString();

    // Index 6 is the firmware path. The MASTER folder is never created, so the file cannot be
    // opened.
    expectFileMissing(tokens(server.port(), {"FW", "NO", "NO", "NO"}), 6,
                      QDir(files.path()).filePath("MASTER/sim40311.sim"));
}

// Every line it prints, the same on every system: no carriage return, no line
// of one system's own, the progress in tenths of each file.
TEST_F(UpdaterProgram, PrintsTheSameLinesOnEverySystem) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    const QStringList words{"127.0.0.1",
                            QString::number(server.port()),
                            "FW",
                            "FR",
                            "PW",
                            "PR",
                            local("sim40311.sim", QByteArray(5000, 'f')),
                            local("bank.bin", image)};
    const Outcome o = runUpdater(words);
    EXPECT_EQ(o.exitCode, 0);
    // Splitting at the line feed alone leaves a carriage return at the end of its line, where the
    // comparison fails; the last empty entry comes from the final line feed. With blocks of 1428
    // bytes, 5000 bytes go as three full blocks (4284) and a rest of 716. A block is more than a
    // tenth of the file, so no block is left out of the progress.
    EXPECT_EQ(o.output.split(QLatin1Char('\n')), QStringList({"FW Write firmware: running",
                                                              "FW 0 of 5000 bytes",
                                                              "FW 1428 of 5000 bytes",
                                                              "FW 2856 of 5000 bytes",
                                                              "FW 4284 of 5000 bytes",
                                                              "FW 5000 of 5000 bytes",
                                                              "FW Write firmware: done",
                                                              "FR Verify firmware: running",
                                                              "FR 0 of 5000 bytes",
                                                              "FR 1428 of 5000 bytes",
                                                              "FR 2856 of 5000 bytes",
                                                              "FR 4284 of 5000 bytes",
                                                              "FR 5000 of 5000 bytes",
                                                              "FR Verify firmware: done",
                                                              "PW Write configuration: running",
                                                              "PW 0 of 2048 bytes",
                                                              "PW 1428 of 2048 bytes",
                                                              "PW 2048 of 2048 bytes",
                                                              "PW Write configuration: done",
                                                              "PR Verify configuration: running",
                                                              "PR 0 of 2048 bytes",
                                                              "PR 1428 of 2048 bytes",
                                                              "PR 2048 of 2048 bytes",
                                                              "PR Verify configuration: done",
                                                              "result: Update completed and verified",
                                                              ""}));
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
    const Outcome o = runUpdater(words);
    EXPECT_EQ(o.exitCode, 0) << o.output.toStdString();
    EXPECT_TRUE(server.file("bank.bin") == image);

    // Index 7 is the configuration path. The folder exists and only the file is missing, so the
    // path must survive both the way in and the way back through the output.
    expectFileMissing(words, 7, QDir(folder).filePath(QStringLiteral("\u540D.bin")));
}

// Started as the wizard starts it: its command line, the paths quoted, through
// the program starter, from a configuration whose folder holds blanks, letters
// beyond the ANSI page and more than Windows' plain 260 characters.
TEST_F(UpdaterProgram, StartedWithTheWizardsCommandLineItUpdatesFromAnyFolder) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    // Five names of 50 letters and four slashes give 254 characters, while a single name stays far
    // below the usual limit of 255.
    const QString deep = QStringList(5, QString(50, QLatin1Char('d'))).join(QLatin1Char('/'));
    const QString folder = QDir(files.path()).filePath(QStringLiteral("PROJECTS/L\u00EDnea 3 \u540D\u524D/") + deep);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The folder alone must pass the limit, so that both file paths do too; otherwise the test
    // would prove nothing about long paths.
    ASSERT_GT(QDir::toNativeSeparators(folder).size(), 260);
    const QByteArray small = QByteArray(5000, 'f');
    QString parameters =
        updaterParameters(QStringLiteral("127.0.0.1"), UpdateOptions{}, writeLocalFile(folder, "sim40311.sim", small),
                          writeLocalFile(folder, "bank.bin", image));
    // The converter's port, as the wizard writes it, becomes the test server's.
    const QString converterPort = QStringLiteral(" %1 ").arg(Update_Port);
    // Without a match the replacement below would change nothing, and the updater would send to
    // the converter's port instead of the server's. The blanks on both sides keep the number from
    // matching inside a longer one.
    ASSERT_TRUE(parameters.contains(converterPort)) << parameters.toStdString();
    parameters.replace(converterPort, QStringLiteral(" %1 ").arg(server.port()));
    // Neither output nor exit code is looked at here; the two files on the server are the evidence
    // that the quoted paths were split and opened correctly.
    StartProgram(30000).startAndWait(QStringLiteral(CQ_UPDATER_PATH), QStringLiteral("--no-window ") + parameters);
    EXPECT_TRUE(server.file("sim40311.sim") == small);
    EXPECT_TRUE(server.file("bank.bin") == image);
}

TEST_F(UpdaterProgram, ASilentServerIsReportedAfterFiveSeconds) {
    SilentServer silent;
    const Outcome o = runUpdater(tokens(silent.port(), {"FW", "FR", "PW", "PR"}));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_TRUE(o.output.contains(QStringLiteral("result: no answer from 127.0.0.1:%1 after 5 s").arg(silent.port())))
        << o.output.toStdString();
    // The lower bound leaves 100 ms for timer tolerance. The upper one leaves 3 s for starting the
    // process but is less than two waits of 5 s, so it also shows that the later steps do not wait
    // in turn.
    EXPECT_GE(o.ms, 4900);
    EXPECT_LT(o.ms, 8000);
}

TEST_F(UpdaterProgram, ABadCommandLineEndsWithExitCodeTwoAndSendsNothing) {
    // The port of each case is a silent server's, so any datagram would be counted.
    SilentServer silent;
    const QString port = QString::number(silent.port());
    // A valid line of eight tokens; the altered cases below change one thing in it, so the refusal
    // can have no other cause.
    const QStringList good = tokens(silent.port(), {"FW", "FR", "PW", "PR"});
    QStringList badAddress = good;
    // 256 is one more than a part of an IPv4 address can hold.
    badAddress[0] = "127.0.0.256";
    QStringList splitAddress = good;
    // The blank is inside a single token, so the number of tokens stays right and only the address
    // is wrong.
    splitAddress.replace(0, "127 .0.0.1");
    QStringList badWord = good;
    badWord[3] = "XX";
    // The last three cases have the wrong count: seven tokens, nine, and none besides --no-window.
    const QStringList cases[] = {badAddress, splitAddress, badWord, good.mid(0, 7), good + QStringList{"more"}, {}};
    for (const QStringList &c : cases) {
        const Outcome o = runUpdater(c);
        EXPECT_EQ(o.exitCode, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(o.output.startsWith("result: bad command line: ")) << o.output.toStdString();
    }
    // Read after all six runs have ended, so no late datagram of theirs can be missed by checking
    // too early.
    EXPECT_EQ(silent.received(), 0);
}

} // namespace
