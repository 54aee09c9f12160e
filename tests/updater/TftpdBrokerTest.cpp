// The broker that starts in.tftpd for the Windows tests under Wine, run here on
// Linux: what it starts, what it refuses, and that nothing it started outlives
// the connection that asked for it or the broker itself.
#include "LoopbackTftpServer.h"
#include "RawTftp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Waits up to 5 s for the condition.
bool within5s(const std::function<bool()> &condition) {
    // The condition is asked many times, and once more after it first held, so it has to stay true
    // and must not change what it looks at.
    for (int i = 0; i < 500 && !condition(); ++i)
        QThread::msleep(10);
    return condition();
}

// The processes whose parent is pid, read from /proc; the dead that wait to be
// reaped do not count.
QList<qint64> childrenOf(qint64 pid) {
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 child = entry.toLongLong(&isNumber);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process may end between the listing and this open; it is passed over like the entries
        // that are no process.
        if (!isNumber || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The process name stands in parentheses and may hold spaces or parentheses itself, so the
        // fields are counted from the last closing one: "12 (a b) S 7" gives the state "S" and the
        // parent "7".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == pid)
            found.append(child);
    }
    return found;
}

// Requests are words parted by spaces, so a path goes percent-encoded: "/tmp/root dir" becomes
// "%2Ftmp%2Froot%20dir".
QByteArray encoded(const QString &path) {
    return QFile::encodeName(path).toPercentEncoding();
}

// Gives each test a broker process of its own with two temporary folders: one for the broker's
// state, where it writes the port it listens on, and one that served roots have to lie in. Tests
// talk to it over TCP through connection(), ask() and started().
class TftpdBroker : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(state.isValid() && allowed.isValid());
        root = QDir(allowed.path()).filePath(QStringLiteral("root dir"));
        ASSERT_TRUE(QDir().mkpath(root));
        // A failed assertion in startBroker() returns only from there; this check ends SetUp as
        // well, so the test body does not run without a broker.
        ASSERT_NO_FATAL_FAILURE(startBroker({}));
    }
    // The broker is first asked to end, which gives it the chance to stop its servers, and is
    // killed only if it has not ended after 5 s.
    void TearDown() override {
        broker->terminate();
        if (!broker->waitForFinished(5000)) {
            broker->kill();
            broker->waitForFinished(2000);
        }
    }

    // Also replaces a broker that ran before. Its port file has to go first, because the wait
    // below takes any file with content as the new broker's and would read an old port.
    void startBroker(const QStringList &more) {
        QFile::remove(QDir(state.path()).filePath(QStringLiteral("port")));
        broker = std::make_unique<QProcess>();
        broker->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        broker->start(QStringLiteral("python3"),
                      QStringList{QStringLiteral(CQ_TFTPD_BROKER), "--state", state.path(), "--allow", allowed.path()} +
                          more);
        ASSERT_TRUE(broker->waitForStarted(5000));
        QFile portFile(QDir(state.path()).filePath(QStringLiteral("port")));
        // That the file exists is not enough: it may be seen after it is created and before the
        // port is in it.
        ASSERT_TRUE(within5s([&] { return portFile.exists() && portFile.size() > 0; })) << "the broker wrote no port";
        ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
        brokerPort = portFile.readAll().trimmed().toUShort();
        ASSERT_NE(brokerPort, 0);
    }

    // A function that returns a value cannot use ASSERT, so a failed connection is recorded and
    // the unconnected socket is returned all the same.
    std::unique_ptr<QTcpSocket> connection() {
        auto c = std::make_unique<QTcpSocket>();
        c->connectToHost(QHostAddress::LocalHost, brokerPort);
        EXPECT_TRUE(c->waitForConnected(3000)) << c->errorString().toStdString();
        return c;
    }

    // Sends one request line and reads one answer line, waiting about 10 s at most. Without a
    // whole line it returns what has come, which may be nothing, and the caller's comparison fails
    // on that.
    static QByteArray ask(QTcpSocket &c, const QByteArray &request) {
        c.write(request + '\n');
        c.flush();
        for (int i = 0; i < 100 && !c.canReadLine(); ++i)
            c.waitForReadyRead(100);
        return c.readLine().trimmed();
    }

    // Starts a server on the connection; its handle and port.
    static std::pair<QByteArray, quint16> started(QTcpSocket &c, const QByteArray &request) {
        // A good answer has three words: OK, the handle and the port. value() gives an empty word
        // past the end, so a shorter answer yields port 0 rather than an access out of range.
        const QList<QByteArray> words = ask(c, request).split(' ');
        EXPECT_EQ(words.size(), 3) << words.join(' ').toStdString();
        EXPECT_EQ(words.value(0), "OK") << words.join(' ').toStdString();
        return {words.value(1), words.value(2).toUShort()};
    }

    // Port 0 leaves the choice to the broker, which names the port in its answer.
    QByteArray startRoot() const { return "START 0 " + encoded(root); }

    QTemporaryDir state;
    QTemporaryDir allowed;
    QString root;
    // Declared after the folders and so destroyed before them: the process is gone by the time
    // they are removed.
    std::unique_ptr<QProcess> broker;
    quint16 brokerPort = 0;
};

TEST_F(TftpdBroker, StartsServersOnLoopbackThatTransferAndStopsThemAsAsked) {
    const auto c = connection();
    const auto [first, port] = started(*c, startRoot());
    ASSERT_NE(port, 0);
    EXPECT_TRUE(udpPortListed(port));
    EXPECT_FALSE(udpPortListed(port, true)) << "listening on every address";
    EXPECT_EQ(ask(*c, "LISTED " + QByteArray::number(port) + " LOOPBACK"), "YES");
    EXPECT_EQ(ask(*c, "LISTED " + QByteArray::number(port) + " ANY"), "NO");
    // The root, a folder of the test's, becomes writable for the server's user.
    EXPECT_EQ(QFileInfo(root).permissions() & QFile::WriteOther, QFile::WriteOther);
    const QByteArray bytes = randomBytes(700, 4);
    const RawTftpResult put = rawTftpPut(port, QStringLiteral("up.bin"), bytes);
    ASSERT_TRUE(put.ok) << put.why.toStdString();
    QFile written(QDir(root).filePath(QStringLiteral("up.bin")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == bytes);

    // A file of the test's becomes the server's to overwrite; nothing else does.
    const QString mine = writeLocalFile(root, "mine.bin", "mine");
    // Others may read the file but not write it, so the change that SHARE makes shows in the
    // permissions.
    ASSERT_TRUE(QFile::setPermissions(mine, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    EXPECT_EQ(ask(*c, "SHARE " + first + " mine.bin"), "OK");
    EXPECT_EQ(QFileInfo(mine).permissions() & QFile::WriteOther, QFile::WriteOther);
    const QString outside = writeLocalFile(allowed.path(), "outside", "x");
    ASSERT_TRUE(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // On Linux this is a symbolic link to a file outside the root. Its target starts without write
    // permission for others, so a SHARE that followed the link would show there.
    ASSERT_TRUE(QFile::link(outside, QDir(root).filePath(QStringLiteral("link"))));
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("sub")));
    EXPECT_TRUE(ask(*c, "SHARE " + first + " link").startsWith("ERR "));
    EXPECT_EQ(QFileInfo(outside).permissions() & QFile::WriteOther, 0) << "followed a link";
    EXPECT_EQ(ask(*c, "SHARE " + first + " sub"), "ERR not a plain file: sub");
    // The broker decodes the name before it judges it, so an encoded slash does not hide a path
    // that leaves the root.
    EXPECT_EQ(ask(*c, "SHARE " + first + " ..%2Fmine.bin"), "ERR not a plain name: ../mine.bin");
    EXPECT_EQ(ask(*c, "SHARE 99 mine.bin"), "ERR no server 99 of this connection");

    const quint16 given = freeUdpPort();
    const auto [second, secondPort] =
        started(*c, "START " + QByteArray::number(given) + ' ' + encoded(root) + " -T 10000");
    EXPECT_EQ(secondPort, given);
    // Servers are direct children of the broker, so the two started here are what it has.
    EXPECT_EQ(childrenOf(broker->processId()).size(), 2);

    EXPECT_EQ(ask(*c, "STOP " + first + " TERM"), "OK");
    // Checked without waiting: when STOP is answered with OK, the port has to be free already.
    EXPECT_FALSE(udpPortListed(port));
    EXPECT_EQ(ask(*c, "STOP " + second + " KILL"), "OK");
    EXPECT_FALSE(udpPortListed(given));
    // A handle ends with its server, so stopping it twice is an error and not a second OK.
    EXPECT_EQ(ask(*c, "STOP " + first + " TERM"), "ERR no server " + first + " of this connection");
    EXPECT_TRUE(childrenOf(broker->processId()).isEmpty());
}

TEST_F(TftpdBroker, RefusesAnythingButALoopbackServerInAnAllowedFolder) {
    const QString file = writeLocalFile(allowed.path(), "plain", "x");
    const QByteArray r = encoded(root);
    // The allowed folder itself is refused as a root; only a folder inside it will do. "root
    // dir/../.." leads to the allowed folder's parent, and the answer quotes the path decoded but
    // not resolved. Options are refused by name before their values matter, and -T takes digits
    // only, so "1;2" fails.
    const struct {
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"START 0 %2Fetc", "ERR root outside the allowed folders: /etc"},
        {"START 0 " + encoded(allowed.path()), "ERR root outside the allowed folders: " + allowed.path().toUtf8()},
        {"START 0 " + encoded(root + "/../.."), "ERR root outside the allowed folders: " + root.toUtf8() + "/../.."},
        {"START 0 relative", "ERR not a folder: relative"},
        {"START 0 " + encoded(file), "ERR not a folder: " + file.toUtf8()},
        {"START 0 " + r + " -a 0.0.0.0%3A69", "ERR option not allowed: -a"},
        {"START 0 " + r + " -l", "ERR option not allowed: -l"},
        {"START 0 " + r + " -s %2F", "ERR option not allowed: -s"},
        {"START 0 " + r + " -u root", "ERR option not allowed: -u"},
        {"START 0 " + r + " -P %2Ftmp%2Fpid", "ERR option not allowed: -P"},
        {"START 0 " + r + " -T", "ERR option -T needs a value like [0-9]{1,9}"},
        {"START 0 " + r + " -T 1%3B2", "ERR option -T needs a value like [0-9]{1,9}"},
        {"START 70000 " + r, "ERR not a port: 70000"},
        {"START", "ERR START <port> <root> [<option> ...]"},
        {"STOP 1 HUP", "ERR STOP <handle> TERM|KILL"},
        {"LISTED 69 EVERY", "ERR LISTED <port> LOOPBACK|ANY"},
        {"RUN %2Fbin%2Fsh", "ERR unknown request: RUN"},
    };
    const auto c = connection();
    // One connection serves all the cases, so this also shows that a refusal leaves it open for
    // the next request.
    for (const auto &one : cases)
        EXPECT_EQ(ask(*c, one.request), one.answer) << one.request.toStdString();
    EXPECT_TRUE(childrenOf(broker->processId()).isEmpty());
    // A line past the limit ends the connection and nothing else.
    c->write(QByteArray(10000, 'A'));
    // No line end was sent, so the broker has to act on the length alone instead of waiting for
    // the rest of the line.
    EXPECT_TRUE(c->waitForDisconnected(5000));
    const auto after = connection();
    EXPECT_EQ(ask(*after, "LISTED 1 ANY"), "NO");
}

TEST_F(TftpdBroker, AServerLivesAsLongAsTheConnectionThatStartedIt) {
    auto owner = connection();
    const auto [handle, port] = started(*owner, startRoot());
    const auto other = connection();
    // A handle counts only on the connection that was given it, while any port can be asked about
    // from another one.
    EXPECT_EQ(ask(*other, "STOP " + handle + " KILL"), "ERR no server " + handle + " of this connection");
    EXPECT_EQ(ask(*other, "LISTED " + QByteArray::number(port) + " LOOPBACK"), "YES");
    // Destroying the socket closes the connection. No answer tells when the broker has acted on
    // that, hence the waits below.
    owner.reset();
    EXPECT_TRUE(within5s([port] { return !udpPortListed(port); }));
    EXPECT_TRUE(within5s([&] { return childrenOf(broker->processId()).isEmpty(); }));
}

// As on Linux, KILL is a crash: the transfers the server runs in children of
// its own go with it.
TEST_F(TftpdBroker, KillTakesTheRunningTransfersAlong) {
    const auto c = connection();
    const auto [handle, port] = started(*c, startRoot());
    // A bare socket asks to write and then sends no block, so the transfer stays open while its
    // processes are looked up; rawTftpPut() would run it to its end.
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::LocalHost, 0));
    // The length is given because the text holds zero bytes: 2 for the opcode, 8 for the name, 1
    // zero, 5 for the mode and 1 zero make 17.
    client.writeDatagram(QByteArray("\0\2half.bin\0octet\0", 17), QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForReadyRead(3000)) << "no acknowledgement of the write request";
    // Both lists are taken before the kill: once the server is dead, its children get another
    // parent and could not be found through it.
    const QList<qint64> servers = childrenOf(broker->processId());
    ASSERT_EQ(servers.size(), 1);
    const QList<qint64> transfers = childrenOf(servers[0]);
    ASSERT_EQ(transfers.size(), 1) << "no transfer runs";
    EXPECT_EQ(ask(*c, "STOP " + handle + " KILL"), "OK");
    for (const qint64 pid : servers + transfers) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        EXPECT_TRUE(within5s([&] {
            // The file has to be closed before it can be opened again for a fresh state. A process
            // counts as ended when its entry is gone or when it is a zombie, which stays listed
            // until its parent reaps it.
            stat.close();
            return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
        })) << "process "
            << pid << " still runs";
    }
}

// However the broker ends, its servers end with it.
TEST_F(TftpdBroker, EndsWhenAskedWhenTheTestRunIsGoneOrAfterItsLifetimeAndTakesItsServers) {
    enum class End { Asked, TestRunGone, LifetimeOver };
    QProcess testRun;
    for (const End end : {End::Asked, End::TestRunGone, End::LifetimeOver}) {
        SCOPED_TRACE(int(end));
        // The first pass uses the broker that SetUp started; the other two start their own after
        // the one before has ended.
        if (end == End::TestRunGone) {
            testRun.start(QStringLiteral("sleep"), {"30"});
            ASSERT_TRUE(testRun.waitForStarted(3000));
            ASSERT_NO_FATAL_FAILURE(startBroker({"--watch", QString::number(testRun.processId())}));
        } else if (end == End::LifetimeOver) {
            // Nothing below ends this broker, so the wait for its end passes only if the lifetime
            // does. The two seconds also have to cover the connection and the start of a server.
            ASSERT_NO_FATAL_FAILURE(startBroker({"--lifetime", "2"}));
        }
        const auto c = connection();
        const quint16 port = started(*c, startRoot()).second;
        ASSERT_TRUE(udpPortListed(port));
        if (end == End::Asked)
            broker->terminate();
        else if (end == End::TestRunGone)
            testRun.kill(); // reaped or not yet, a dead test run counts as gone
        EXPECT_TRUE(broker->waitForFinished(5000));
        EXPECT_EQ(broker->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(broker->exitCode(), 0);
        // Not waited for: the servers have to be gone by the time the broker itself has ended.
        EXPECT_FALSE(udpPortListed(port));
        // The port file goes too, so nobody is led to a broker that no longer runs.
        EXPECT_FALSE(QFile::exists(QDir(state.path()).filePath(QStringLiteral("port"))));
    }
    // Lets the killed process be reaped before its QProcess is destroyed.
    testRun.waitForFinished(2000);
}

} // namespace
