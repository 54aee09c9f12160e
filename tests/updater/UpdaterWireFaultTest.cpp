// The real updater against a real TFTP server while real faults hit the wire:
// packets lost, a cable pulled, a server killed, a full or read-only server
// root, duplicated packets. Each test runs itself again inside a private network
// and mount namespace (unshare --net --mount, lo up), where nft rules and small
// file systems touch nothing outside; it skips where that cannot be made.
#include "LoopbackTftpServer.h"
#include "PrivateNetwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <signal.h>
#include <unistd.h>

#ifndef CQ_UPDATER_PATH
#error "CQ_UPDATER_PATH must name the built updater"
#endif

namespace {

constexpr char Inside_Marker[] = "CQ_UPDATER_WIRE_FAULTS_INSIDE";

bool inside() {
    return qEnvironmentVariableIsSet(Inside_Marker);
}

// Adds one nft rule in the namespace, on every packet that enters it (on lo
// that is each direction once) or that leaves it; every fault below is one.
void fault(const char *rule, const char *hook = "input") {
    const QByteArray ruleset = QByteArray("table ip faults {\n  chain ") + hook + " { type filter hook " + hook +
                               " priority 0;\n    " + rule + "\n  }\n}\n";
    QByteArray output;
    ASSERT_EQ(runCommand(QStringLiteral("nft"), {"-f", "-"}, 10000, &output, ruleset), 0) << output.toStdString();
}

struct UpdaterExit {
    int exitCode = -1;
    QString output;
    qint64 ms = 0;
};

class UpdaterOnAFaultyWire : public ::testing::Test {
protected:
    void SetUp() override {
        if (inside()) {
            ASSERT_TRUE(files.isValid());
            return;
        }
        if (::geteuid() != 0)
            GTEST_SKIP() << "a private network namespace and nft need root; not run";
        if (QStandardPaths::findExecutable(QStringLiteral("nft"), {"/usr/sbin", "/sbin"}).isEmpty())
            GTEST_SKIP() << "nft is not installed (scripts/deps --test installs nftables); not run";
        if (runCommand(QStringLiteral("unshare"),
                       {"--net", "--mount", "sh", "-c", "ip link set lo up && nft list tables"}, 10000) != 0)
            GTEST_SKIP() << "cannot make a private namespace with unshare --net --mount, ip and nft; not run";
    }

    // Outside the namespace: runs this one test again inside a fresh one.
    void runInside() {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filter = QStringLiteral("%1.%2").arg(test->test_suite_name(), test->name());
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        QByteArray output;
        const int code = runCommand(
            QStringLiteral("unshare"),
            {"--net", "--mount", "sh", "-c",
             QStringLiteral("ip link set lo up && %1=1 exec \"$0\" --gtest_filter=%2").arg(Inside_Marker, filter),
             self},
            115000, &output);
        // The figures measured inside go to this run's output too.
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("figure: "))
                std::cout << line.toStdString() << '\n';
        }
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }

    void startServer(const QStringList &options = {}, const QString &root = QString()) {
        server.reset();
        server = root.isEmpty() ? std::make_unique<LoopbackTftpServer>(port, true, serverRoot.path(), options)
                                : std::make_unique<LoopbackTftpServer>(port, true, root, options);
        ASSERT_TRUE(server->running() && server->error().isEmpty()) << server->error().toStdString();
    }

    QStringList tokens(const QStringList &steps) {
        return QStringList{"127.0.0.1", QString::number(port)} + steps +
               QStringList{writeLocalFile(files.path(), "sim40311.sim", firmware),
                           writeLocalFile(files.path(), "bank.bin", image)};
    }

    // The built updater without a window, as a script would run it.
    UpdaterExit update(const QStringList &steps) {
        QProcess p;
        QElapsedTimer timer;
        timer.start();
        p.start(QStringLiteral(CQ_UPDATER_PATH), QStringList{"--no-window"} + tokens(steps));
        return finish(p, timer);
    }

    // The same as another user than the server's, so that a rule can pick the
    // client's packets by their socket's owner (in.tftpd's transfers are root's).
    void startAsNobody(QProcess &p, const QStringList &steps) {
        QFile::setPermissions(files.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther);
        p.start(QStringLiteral("setpriv"), QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "--",
                                                       QStringLiteral(CQ_UPDATER_PATH), "--no-window"} +
                                               tokens(steps));
    }

    static UpdaterExit finish(QProcess &p, const QElapsedTimer &timer) {
        UpdaterExit r;
        // Well past the slowest of these runs, inside the test's own time limit.
        if (!p.waitForFinished(90000)) {
            p.kill();
            p.waitForFinished(2000);
            ADD_FAILURE() << "the updater did not end within 90 s";
        }
        r.ms = timer.elapsed();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromLocal8Bit(p.readAllStandardOutput());
        return r;
    }

    static bool has(const UpdaterExit &r, const QString &text) { return r.output.contains(text); }

    void expectVerified(const UpdaterExit &r) {
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_TRUE(r.output.endsWith("result: Update completed and verified\n")) << r.output.toStdString();
        EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware);
        EXPECT_TRUE(server->file(QStringLiteral("bank.bin")) == image);
    }

    const quint16 port = 2007;
    QTemporaryDir files;
    QTemporaryDir serverRoot;
    std::unique_ptr<LoopbackTftpServer> server;
    QByteArray firmware = randomBytes(1024 * 1024, 24);
    const QByteArray image = randomBytes(2048, 25);
};

// A tenth of the packets of the four steps are lost at random, about 70, and
// the first copy of each request. A lost data block of a write is sent again by
// the client's timer, set from the measured round trip; a lost block of a read
// is sent again by the server when its timer or the client's repeated
// acknowledgement says so. The server's timer is 30 ms instead of its usual
// second, which would make a read crawl; it also bounds how long the server
// waits for a last block sent again after its final acknowledgement was lost,
// and 30 ms leaves room for the client's first resend after 20 ms. Each
// request loses only its first copy: one lost three times in a row is a
// converter that does not answer, which the updater rightly reports (the
// cable pulled below), not a loss it can ride.
TEST_F(UpdaterOnAFaultyWire, TenPercentLossEachWayWritesAndVerifies) {
    if (!inside())
        return runInside();
    firmware = randomBytes(256 * 1024, 27);
    startServer({"-T", "30000"});
    const UpdaterExit clean = update({"FW", "FR", "PW", "PR"});
    expectVerified(clean);
    ASSERT_NO_FATAL_FAILURE(fault("udp dport 2007 numgen inc mod 2 == 0 drop\n"
                                  "    udp dport != 2007 numgen random mod 10 == 0 drop"));
    const UpdaterExit lossy = update({"FW", "FR", "PW", "PR"});
    expectVerified(lossy);
    std::cout << "figure: 256 KiB firmware and 2 KiB image, all four steps: " << clean.ms << " ms clean, " << lossy.ms
              << " ms with 10 % loss each way and each request's first copy lost ("
              << double(lossy.ms) / double(qMax<qint64>(1, clean.ms)) << "x)\n";
}

TEST_F(UpdaterOnAFaultyWire, ACablePulledAfterOneHundredPacketsFailsWithinTheSilenceLimit) {
    if (!inside())
        return runInside();
    startServer();
    ASSERT_NO_FATAL_FAILURE(fault("meta l4proto udp numgen inc mod 1000000000 > 99 drop"));
    const UpdaterExit r = update({"FW", "FR", "PW", "PR"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(has(r, QStringLiteral("FW Write firmware: failed"))) << r.output.toStdString();
    EXPECT_TRUE(has(r, QStringLiteral("result: no answer from 127.0.0.1:2007 after 5 s; Write firmware: ")))
        << r.output.toStdString();
    EXPECT_FALSE(has(r, QStringLiteral("completed"))) << r.output.toStdString();
    EXPECT_FALSE(has(r, QStringLiteral("FR Verify firmware: running"))) << r.output.toStdString();
    // The cut comes within a fraction of a second; then 5 s of silence end the step.
    EXPECT_GE(r.ms, 4900);
    EXPECT_LT(r.ms, 8000);
}

TEST_F(UpdaterOnAFaultyWire, AServerKilledMidWriteSaysHowFarItGotAndTheNextRunSucceeds) {
    if (!inside())
        return runInside();
    firmware = randomBytes(2 * 1024 * 1024, 26);
    startServer();
    QProcess updater;
    QElapsedTimer timer;
    timer.start();
    updater.start(QStringLiteral(CQ_UPDATER_PATH), QStringList{"--no-window"} + tokens({"FW", "FR", "PW", "PR"}));
    const QString written = QDir(serverRoot.path()).filePath(QStringLiteral("sim40311.sim"));
    for (int i = 0; i < 5000 && QFileInfo(written).size() < 512 * 1024 && updater.state() != QProcess::NotRunning; ++i)
        QThread::usleep(500);
    ASSERT_GE(QFileInfo(written).size(), 512 * 1024) << "the write did not get under way";
    server->kill();
    const UpdaterExit failed = finish(updater, timer);
    EXPECT_EQ(failed.exitCode, 1) << failed.output.toStdString();
    EXPECT_TRUE(has(failed, QStringLiteral("FW Write firmware: failed"))) << failed.output.toStdString();
    // "...; Write firmware: N of 2097152 bytes confirmed", N neither 0 nor all.
    const QString tail = failed.output.section(QStringLiteral("; Write firmware: "), 1).section(' ', 0, 0);
    const qint64 confirmed = tail.toLongLong();
    EXPECT_GT(confirmed, 0) << failed.output.toStdString();
    EXPECT_LT(confirmed, firmware.size()) << failed.output.toStdString();
    EXPECT_TRUE(has(failed, QStringLiteral("of 2097152 bytes confirmed"))) << failed.output.toStdString();
    EXPECT_FALSE(has(failed, QStringLiteral("completed")));

    startServer();
    const UpdaterExit again = update({"FW", "FR", "PW", "PR"});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.endsWith("result: Update completed and verified\n")) << again.output.toStdString();
    EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware);
}

// in.tftpd acknowledges every block of a write to a full disk and keeps what
// fitted, without an error: only the read-back can tell. A read-only root it
// refuses with its own words.
TEST_F(UpdaterOnAFaultyWire, AFullOrReadOnlyServerRootFailsWithExitOne) {
    if (!inside())
        return runInside();
    QTemporaryDir small;
    const QString root = small.path();
    ASSERT_EQ(runCommand(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k,mode=0777", "tmpfs", root}, 10000),
              0);
    startServer({}, root);
    const UpdaterExit full = update({"FW", "FR", "NO", "NO"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_TRUE(full.output.endsWith("result: read-back differs from the file at byte offset 262144\n"))
        << full.output.toStdString();
    EXPECT_FALSE(has(full, QStringLiteral("completed")));

    ASSERT_EQ(runCommand(QStringLiteral("mount"), {"-o", "remount,ro", root}, 10000), 0);
    const UpdaterExit readOnly = update({"NO", "NO", "PW", "PR"});
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_TRUE(readOnly.output.endsWith("result: server error: Read-only file system\n"))
        << readOnly.output.toStdString();
    EXPECT_FALSE(has(readOnly, QStringLiteral("completed")));
    server.reset();
    runCommand(QStringLiteral("umount"), {root}, 10000);
}

// The client's own sends refused on their way out, which the system reports to
// the sender: a packet filter's drop (EPERM), and for 50 ms in the middle of the
// write a route that is gone (ENETUNREACH) or prohibited (EACCES). Each is a
// lost packet to the client, sent again by its timer. Only the client's packets
// are hit (it runs as nobody): in.tftpd ends a transfer at a refused send.
TEST_F(UpdaterOnAFaultyWire, SendsRefusedOnTheWayOutAreLostPacketsToo) {
    if (!inside())
        return runInside();
    startServer({"-T", "10000"});
    ASSERT_NO_FATAL_FAILURE(
        fault("meta skuid 65534 meta l4proto udp numgen random mod 10 == 0 counter drop", "output"));
    QProcess lossyRun;
    QElapsedTimer timer;
    timer.start();
    startAsNobody(lossyRun, {"FW", "FR", "PW", "PR"});
    const UpdaterExit lossy = finish(lossyRun, timer);
    expectVerified(lossy);
    QByteArray rules;
    ASSERT_EQ(runCommand(QStringLiteral("nft"), {"list", "ruleset"}, 10000, &rules), 0);
    EXPECT_FALSE(rules.contains("counter packets 0 ")) << rules.toStdString();
    ASSERT_EQ(runCommand(QStringLiteral("nft"), {"delete", "table", "ip", "faults"}, 10000), 0);
    std::cout << "figure: 1 MiB firmware and 2 KiB image, all four steps, 10 % of the client's sends refused: "
              << lossy.ms << " ms\n";

    // The rule that looks up the local routes goes after the place of the outage's rule.
    ASSERT_EQ(runCommand(QStringLiteral("ip"), {"rule", "add", "pref", "100", "table", "local"}, 10000), 0);
    ASSERT_EQ(runCommand(QStringLiteral("ip"), {"rule", "del", "pref", "0"}, 10000), 0);
    firmware = randomBytes(4 * 1024 * 1024, 30);
    for (const char *outage : {"unreachable", "prohibit"}) {
        SCOPED_TRACE(outage);
        const QString written = QDir(serverRoot.path()).filePath(QStringLiteral("sim40311.sim"));
        QFile::remove(written);
        QProcess updater;
        timer.restart();
        startAsNobody(updater, {"FW", "FR", "PW", "PR"});
        for (int i = 0; i < 10000 && QFileInfo(written).size() < 1024 * 1024 && updater.state() != QProcess::NotRunning;
             ++i)
            QThread::usleep(500);
        ASSERT_GE(QFileInfo(written).size(), 1024 * 1024) << "the write did not get under way";
        ASSERT_EQ(runCommand(QStringLiteral("ip"),
                             {"rule", "add", "pref", "10", "to", "127.0.0.1", "uidrange", "65534-65534", outage},
                             10000),
                  0);
        QThread::msleep(50);
        ASSERT_EQ(runCommand(QStringLiteral("ip"), {"rule", "del", "pref", "10"}, 10000), 0);
        const UpdaterExit r = finish(updater, timer);
        expectVerified(r);
        std::cout << "figure: a 4 MiB write and its read-back through a 50 ms " << outage << " route: " << r.ms
                  << " ms\n";
    }
}

// A server slow to answer a write request (stopped for 1.2 s, while the
// requests queue) is asked twice and starts a transfer for each copy, and
// in.tftpd empties the file when it opens it for the second. The client sees
// the second transfer, writes again after it, and the run reads the file back
// though only FW was asked: it ends verified, with the whole file on the server.
TEST_F(UpdaterOnAFaultyWire, ASlowServerAskedTwiceEndsWithTheWholeFileVerified) {
    if (!inside())
        return runInside();
    firmware = randomBytes(300000, 31);
    startServer();
    ASSERT_EQ(::kill(pid_t(server->pid()), SIGSTOP), 0);
    QProcess updater;
    QElapsedTimer timer;
    timer.start();
    updater.start(QStringLiteral(CQ_UPDATER_PATH), QStringList{"--no-window"} + tokens({"FW", "NO", "NO", "NO"}));
    QThread::msleep(1200);
    ::kill(pid_t(server->pid()), SIGCONT);
    const UpdaterExit r = finish(updater, timer);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(has(r, QStringLiteral("FR Verify firmware: "))) << r.output.toStdString();
    EXPECT_TRUE(r.output.endsWith("result: Update completed and verified\n")) << r.output.toStdString();
    EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware)
        << server->file(QStringLiteral("sim40311.sim")).size() << " bytes on the server";
    std::cout << "figure: a 300,000-byte write to a server stopped for 1.2 s: " << r.ms << " ms\n";
}

// Every packet after the request sent twice. A client that answered each
// duplicated acknowledgement with its data block again would double the traffic
// at every block and soon fail; this one waits for its timer, so writes and
// read-backs both come through verified, in about the time of a clean line.
TEST_F(UpdaterOnAFaultyWire, DuplicatedPacketsWriteAndVerifyEveryFile) {
    if (!inside())
        return runInside();
    startServer();
    server->putFile(QStringLiteral("sim40311.sim"), firmware);
    server->putFile(QStringLiteral("bank.bin"), image);
    ASSERT_NO_FATAL_FAILURE(fault("udp dport != 2007 dup to 127.0.0.1", "output"));
    const UpdaterExit reads = update({"NO", "FR", "NO", "PR"});
    EXPECT_EQ(reads.exitCode, 0) << reads.output.toStdString();
    EXPECT_TRUE(reads.output.endsWith("result: Update completed and verified\n")) << reads.output.toStdString();

    firmware = randomBytes(1024 * 1024, 28);
    const UpdaterExit writes = update({"FW", "FR", "PW", "PR"});
    EXPECT_EQ(writes.exitCode, 0) << writes.output.toStdString();
    EXPECT_TRUE(writes.output.endsWith("result: Update completed and verified\n")) << writes.output.toStdString();
    EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware);
    EXPECT_LT(writes.ms, 10000);
    std::cout << "figure: every packet after the request duplicated: read-backs " << reads.ms << " ms; all four steps "
              << writes.ms << " ms\n";
}

// A server that refuses the block-size option gets the standard 512-byte blocks:
// counted on the wire, a 100 KiB write and read-back take the packets of 512-byte
// blocks (200 data and 200 acknowledgements each way), not of 1428-byte ones (72).
TEST_F(UpdaterOnAFaultyWire, ARefusedBlockSizeFallsBackTo512ByteBlocks) {
    if (!inside())
        return runInside();
    firmware = randomBytes(100 * 1024 + 7, 27);
    startServer({"-r", "blksize"});
    ASSERT_NO_FATAL_FAILURE(fault("meta l4proto udp counter"));
    const UpdaterExit r = update({"FW", "FR", "NO", "NO"});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(server->file(QStringLiteral("sim40311.sim")) == firmware);
    QByteArray rules;
    ASSERT_EQ(runCommand(QStringLiteral("nft"), {"list", "ruleset"}, 10000, &rules), 0);
    const qsizetype at = rules.indexOf("counter packets ");
    ASSERT_GE(at, 0) << rules.toStdString();
    const qint64 packets = rules.mid(at + 16).split(' ').value(0).toLongLong();
    // 201 data blocks and as many acknowledgements for each of the two transfers.
    EXPECT_GE(packets, 4 * 201) << rules.toStdString();
}

} // namespace
