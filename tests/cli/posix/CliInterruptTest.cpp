// ^C and SIGTERM sent to cq40311-cli update --devices while firmware goes out.
// The converters are slow write servers of the test's own on loopback
// addresses (127.0.0.x, all on lo), each acknowledging a block a millisecond
// after it came, so a run lasts long enough to be stopped half way, and each
// recording what it was told.
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef CQ_CLI_PATH
#error "CQ_CLI_PATH must name the built command-line tool"
#endif

namespace {

constexpr int kConverters = 3;
constexpr qint64 kFirmwareBytes = 8 * 1024 * 1024; // at 512 bytes a millisecond, far longer than a test waits

// Takes TFTP writes on one address and port and acknowledges each data block
// after a pause; reads are not served. Only loopback is ever bound.
class SlowWriteServer {
public:
    SlowWriteServer(const QString &address, quint16 port) {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0)
            return;
        socklen_t length = sizeof at;
        getsockname(m_socket, reinterpret_cast<sockaddr *>(&at), &length);
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~SlowWriteServer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SlowWriteServer(const SlowWriteServer &) = delete;
    SlowWriteServer &operator=(const SlowWriteServer &) = delete;

    quint16 port() const { return m_port; }
    int requests() const { return m_requests; }
    qint64 received() const { return m_received; }
    int errorCode() const { return m_errorCode; } // the client's TFTP error, -1 for none
    bool anyPacket() const { return m_packets > 0; }

private:
    void serve() {
        char buffer[70000];
        quint16 expected = 1;
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n =
                ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (n < 4)
                continue;
            ++m_packets;
            const int opcode = (uchar(buffer[0]) << 8) | uchar(buffer[1]);
            const quint16 block = quint16((uchar(buffer[2]) << 8) | uchar(buffer[3]));
            if (opcode == 2) { // WRQ: options declined, 512-byte blocks
                ++m_requests;
                expected = 1;
                acknowledge(0, from);
            } else if (opcode == 3) { // DATA
                if (block == expected) {
                    m_received += n - 4;
                    ++expected;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                acknowledge(block, from);
            } else if (opcode == 5) { // ERROR
                m_errorCode = block;
            }
        }
    }
    void acknowledge(quint16 block, const sockaddr_in &to) {
        const char ack[4] = {0, 4, char(block >> 8), char(block & 0xff)};
        ::sendto(m_socket, ack, sizeof ack, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }

    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_packets{0};
    std::atomic<qint64> m_received{0};
    std::atomic<int> m_errorCode{-1};
    std::thread m_thread;
};

bool waitUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QThread::msleep(10);
    return done();
}

QString address(int i) {
    return QStringLiteral("127.0.0.%1").arg(31 + i);
}

// Three converters, two served at once, with a long firmware each.
class CliRunning : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        // The first takes a free port; the others the same one on their own addresses.
        servers.push_back(std::make_unique<SlowWriteServer>(address(0), 0));
        ASSERT_NE(servers[0]->port(), 0);
        for (int i = 1; i < kConverters; ++i) {
            servers.push_back(std::make_unique<SlowWriteServer>(address(i), servers[0]->port()));
            ASSERT_EQ(servers[size_t(i)]->port(), servers[0]->port()) << "port taken on " << address(i).toStdString();
        }
        QStringList lines;
        for (int i = 0; i < kConverters; ++i) {
            const QString folder = tmp.filePath(QStringLiteral("Line%1").arg(i));
            QDir().mkpath(folder);
            ParGenSettings s = ParGenSettings::dialogDefaults();
            s.ID_DEV = QString::number(10 + i);
            ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), s);
            lines << QStringLiteral("%1,Line%2").arg(address(i)).arg(i);
        }
        QFile list(tmp.filePath(QStringLiteral("line.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(lines.join(QLatin1Char('\n')).toUtf8());
        list.close();
        QFile firmware(tmp.filePath(QStringLiteral("sim40311.sim")));
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
        firmware.write(QByteArray(kFirmwareBytes, 'f'));
    }
    void TearDown() override {
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished(5000);
        }
    }
    QString report() const { return tmp.filePath(QStringLiteral("report.json")); }
    // Starts the run of the list (or of the first converter alone) and waits
    // until the converters being served are taking firmware.
    void startAndWaitForTransfers(bool alone = false) {
        QStringList arguments = {QStringLiteral("update")};
        if (alone)
            arguments << tmp.filePath(QStringLiteral("Line0")) << address(0);
        else
            arguments << QStringLiteral("--devices") << tmp.filePath(QStringLiteral("line.txt"))
                      << QStringLiteral("--jobs") << QStringLiteral("2") << QStringLiteral("--report") << report();
        arguments << QStringLiteral("--no-echo") << QStringLiteral("--firmware")
                  << tmp.filePath(QStringLiteral("sim40311.sim")) << QStringLiteral("--port")
                  << QString::number(servers[0]->port());
        tool.start(QStringLiteral(CQ_CLI_PATH), arguments);
        ASSERT_TRUE(tool.waitForStarted(10000));
        ASSERT_TRUE(
            waitUntil([&] { return servers[0]->received() > 0 && (alone || servers[1]->received() > 0); }, 20000))
            << tool.readAllStandardError().toStdString();
    }
    // Sends the signals and waits for the end; how long it took, or -1 if it did not end within 10 s.
    qint64 signalAndWait(std::initializer_list<int> sent) {
        QElapsedTimer timer;
        timer.start();
        for (const int signal : sent)
            ::kill(pid_t(tool.processId()), signal);
        return tool.waitForFinished(10000) ? timer.elapsed() : -1;
    }
    QTemporaryDir tmp;
    std::vector<std::unique_ptr<SlowWriteServer>> servers;
    QProcess tool;
};

class CliInterrupt : public CliRunning, public testing::WithParamInterface<int> {};

TEST_P(CliInterrupt, EndsInOrderWithTheTableAndTheReport) {
    startAndWaitForTransfers();
    const qint64 ms = signalAndWait({GetParam()});
    ASSERT_GE(ms, 0) << "still running 10 s after the signal";
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 130);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    // The two cut say how far they had got; the third was never started.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(out.contains(
            QRegularExpression(QStringLiteral("\n%1 +Line%2 +interrupted +[0-9.]+ +FW: interrupted after [0-9]+ of %3 "
                                              "bytes\n")
                                   .arg(QRegularExpression::escape(address(i)))
                                   .arg(i)
                                   .arg(kFirmwareBytes))))
            << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("\n%1 +Line2 +interrupted +[0-9.]+ +not started\n")
                                                    .arg(QRegularExpression::escape(address(2))))))
        << out.toStdString();

    QFile file(report());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_EQ(entries.size(), kConverters);
    for (int i = 0; i < kConverters; ++i) {
        const QJsonObject e = entries[i].toObject();
        EXPECT_EQ(e[QStringLiteral("result")].toString(), "interrupted") << i;
        const QJsonArray steps = e[QStringLiteral("steps")].toArray();
        ASSERT_EQ(steps.size(), 4);
        EXPECT_EQ(steps[0].toObject()[QStringLiteral("result")].toString(), i < 2 ? "interrupted" : "not run") << i;
        EXPECT_EQ(steps[1].toObject()[QStringLiteral("result")].toString(), "not run") << i;
    }
    EXPECT_EQ(entries[2].toObject()[QStringLiteral("message")].toString(), "not started");

    // Each cut server was told (ERROR 0), its file stays cut, and nothing more comes;
    // the converter not started heard nothing at all.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(waitUntil([&] { return servers[size_t(i)]->errorCode() == 0; }, 1000)) << i;
        EXPECT_EQ(servers[size_t(i)]->requests(), 1) << i;
        const qint64 received = servers[size_t(i)]->received();
        EXPECT_LT(received, kFirmwareBytes);
        QThread::msleep(300);
        EXPECT_EQ(servers[size_t(i)]->received(), received) << i;
    }
    EXPECT_FALSE(servers[2]->anyPacket());
}

// One converter of the command line: its line says where it was cut.
TEST_F(CliRunning, OneConverterAloneEndsInOrderToo) {
    startAndWaitForTransfers(true);
    const qint64 ms = signalAndWait({SIGINT});
    ASSERT_GE(ms, 0) << "still running 10 s after the signal";
    EXPECT_LT(ms, 3000);
    EXPECT_EQ(tool.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput())
                    .contains(QRegularExpression(QStringLiteral("^%1 \\S+Line0: interrupted: FW: interrupted after "
                                                                "[0-9]+ of %2 bytes\n$")
                                                     .arg(QRegularExpression::escape(address(0)))
                                                     .arg(kFirmwareBytes))));
    EXPECT_TRUE(waitUntil([&] { return servers[0]->errorCode() == 0; }, 1000));
}

// Two signals of one kind sent at once may merge into one, and the run in
// order ends in milliseconds here: the tool is held stopped while a ^C and a
// SIGTERM are sent, so both arrive together when it goes on.
TEST_F(CliRunning, ASecondSignalEndsAtOnce) {
    startAndWaitForTransfers();
    const qint64 ms = signalAndWait({SIGSTOP, SIGINT, SIGTERM, SIGCONT});
    ASSERT_GE(ms, 0) << "still running 10 s after the signals";
    EXPECT_LT(ms, 1000);
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 130);
    // Ended without waiting for the workers: no table, no report.
    EXPECT_FALSE(tool.readAllStandardOutput().contains("address")) << "the table was waited for";
    EXPECT_FALSE(QFile::exists(report()));
    for (int i = 0; i < 2; ++i) {
        const qint64 received = servers[size_t(i)]->received();
        QThread::msleep(200);
        EXPECT_EQ(servers[size_t(i)]->received(), received) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, CliInterrupt, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int> &p) {
                             return std::string(p.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

} // namespace
