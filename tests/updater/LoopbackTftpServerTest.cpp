// The test servers themselves, checked with a client of their own: on Windows
// they run on the Linux side through the broker, and the updater's tests would
// otherwise show a fault there only as failed transfers.
#include "LoopbackTftpServer.h"
#include "RawTftp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

#define ASSERT_RUNS(server)                                                                                            \
    ASSERT_TRUE((server).running() && (server).error().isEmpty()) << (server).error().toStdString()

// Whether the port is listed after up to a second; a stopped server's socket
// may take a moment to go.
bool listedWithin(quint16 port, bool expected) {
    for (int i = 0; i < 100 && udpPortListed(port) != expected; ++i)
        QThread::msleep(10);
    return udpPortListed(port) == expected;
}

TEST(LoopbackTftpServer, TakesAFileAndGivesOneBackWhole) {
    LoopbackTftpServer server;
    ASSERT_RUNS(server);
    EXPECT_TRUE(udpPortListed(server.port()));
    // Three blocks, the last one short; the file the server wrote is the test's to read.
    const QByteArray up = randomBytes(1300, 7);
    const RawTftpResult put = rawTftpPut(server.port(), QStringLiteral("up.bin"), up);
    ASSERT_TRUE(put.ok) << put.why.toStdString();
    EXPECT_TRUE(server.file(QStringLiteral("up.bin")) == up);
    EXPECT_TRUE(QDir(server.root()).entryList(QDir::Files) == QStringList{"up.bin"});

    // A whole number of blocks ends with an empty one.
    const QByteArray down = randomBytes(1024, 8);
    server.putFile(QStringLiteral("down.bin"), down);
    const RawTftpResult got = rawTftpGet(server.port(), QStringLiteral("down.bin"));
    ASSERT_TRUE(got.ok) << got.why.toStdString();
    EXPECT_TRUE(got.bytes == down);
    // A file put there is the server's to overwrite, as the updater does on every run.
    const QByteArray again = randomBytes(600, 9);
    const RawTftpResult over = rawTftpPut(server.port(), QStringLiteral("down.bin"), again);
    ASSERT_TRUE(over.ok) << over.why.toStdString();
    EXPECT_TRUE(server.file(QStringLiteral("down.bin")) == again);

    const RawTftpResult missing = rawTftpGet(server.port(), QStringLiteral("missing.bin"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.why, QStringLiteral("error 1: File not found"));
}

TEST(LoopbackTftpServer, TakesTheGivenPortRootAndOptions) {
    QTemporaryDir root;
    const quint16 port = freeUdpPort();
    ASSERT_NE(port, 0);
    LoopbackTftpServer server(port, false, root.path(), {"-T", "10000"});
    ASSERT_RUNS(server);
    EXPECT_EQ(server.port(), port);
    EXPECT_EQ(server.root(), root.path());
    ASSERT_TRUE(rawTftpPut(port, QStringLiteral("mine.bin"), "mine").ok);
    QFile written(QDir(root.path()).filePath(QStringLiteral("mine.bin")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "mine");
}

TEST(LoopbackTftpServer, FreesItsPortWhenKilledAndWhenItGoes) {
    quint16 port = 0;
    {
        LoopbackTftpServer server;
        ASSERT_RUNS(server);
        port = server.port();
        server.kill();
        EXPECT_FALSE(server.running());
        EXPECT_TRUE(listedWithin(port, false));
        EXPECT_FALSE(rawTftpGet(port, QStringLiteral("any"), 300).ok);
    }
    {
        LoopbackTftpServer server;
        ASSERT_RUNS(server);
        port = server.port();
    }
    EXPECT_TRUE(listedWithin(port, false));
}

TEST(LoopbackTftpServer, ASilentServerCountsWhatComesAndNeverAnswers) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    QElapsedTimer timer;
    timer.start();
    const RawTftpResult r = rawTftpGet(silent.port(), QStringLiteral("sim40311.sim"), 300);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.why, QStringLiteral("no answer where block 1 was due"));
    EXPECT_GE(timer.elapsed(), 250);
    for (int i = 0; i < 100 && silent.received() == 0; ++i)
        QThread::msleep(10);
    EXPECT_EQ(silent.received(), 1);
}

} // namespace
