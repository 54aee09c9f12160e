// The TFTP client against a server played by the test on loopback, for what a
// real server does not send on request: strangers, wrong answers, refusals;
// and over a scripted port, for what a socket cannot be made to do on cue.
#include "platform/TftpClient.h"
#include "TftpTestPackets.h"
#include "platform/TftpPacket.h"
#include "platform/UdpPort.h"

#include <QElapsedTimer>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace TftpPacket;
using namespace TftpTestPackets;
using std::chrono::milliseconds;

// One UDP port of the played server on 127.0.0.1, at a port the system picks.
class Endpoint {
public:
    Endpoint() : m_opened(openUdpPort(Loopback, 0)) { EXPECT_TRUE(m_opened.port) << m_opened.error.toStdString(); }
    quint16 port() const { return m_opened.port ? m_opened.port->localPort() : 0; }
    quint16 peer() const { return m_peer; }

    // The next datagram within ms, or nothing; its sender's port becomes the peer.
    QByteArray receive(int ms = 2000) {
        if (!m_opened.port)
            return QByteArray();
        QByteArray bytes(65536, Qt::Uninitialized);
        const auto endAt = std::chrono::steady_clock::now() + milliseconds(ms);
        // A wait may end early without a datagram; it is waited again for the rest of the time.
        do {
            const auto left =
                std::chrono::duration_cast<std::chrono::microseconds>(endAt - std::chrono::steady_clock::now());
            const std::optional<UdpDatagram> from = m_opened.port->receive(bytes.data(), bytes.size(), left);
            if (from) {
                EXPECT_EQ(from->address, Loopback);
                m_peer = from->port;
                m_last = bytes.left(from->size);
                return m_last;
            }
        } while (std::chrono::steady_clock::now() < endAt);
        return QByteArray();
    }
    // The next datagram that is not a resend of the last one: the client's timer
    // may have sent it again while the test was busy.
    QByteArray fresh() {
        const QByteArray last = m_last;
        for (int i = 0; i < 50; ++i) {
            const QByteArray next = receive();
            if (next != last || next.isEmpty())
                return next;
        }
        return QByteArray();
    }
    void send(const QByteArray &bytes, quint16 port) {
        if (m_opened.port)
            m_opened.port->send(bytes.constData(), bytes.size(), Loopback, port);
    }
    void reply(const QByteArray &bytes) { send(bytes, m_peer); }

private:
    OpenedUdpPort m_opened;
    quint16 m_peer = 0;
    QByteArray m_last;
};

std::optional<Packet> parsed(const QByteArray &bytes) {
    return parse(bytes.constData(), bytes.size());
}

QByteArray optionAck(const QByteArray &pairs) {
    return QByteArray("\0\6", 2) + pairs;
}

// The client of every case: quick limits, run on a thread of its own while the test plays the server.
class TftpAgainstAPlayedServer : public ::testing::Test {
protected:
    TftpClient client() const {
        TftpClient::Limits limits;
        limits.noAnswerMs = 1000;
        limits.totalMs = 5000;
        limits.writeAttempts = 1;
        return TftpClient(Loopback, listener.port(), limits);
    }
    std::future<TftpOutcome> put(const QByteArray &data) {
        return std::async(std::launch::async, [this, data] { return client().put("bank.bin", data, {}); });
    }
    std::future<TftpOutcome> get(std::function<bool(const char *, qint64)> sink) {
        return std::async(std::launch::async, [this, sink] { return client().get("bank.bin", sink, {}); });
    }
    // The request, taken on the listening port; the transfer goes on from another port, as a server's does.
    QByteArray request() { return listener.receive(); }
    void answerFromTransferPort(const QByteArray &packet) { transfer.send(packet, listener.peer()); }

    Endpoint listener;
    Endpoint transfer;
};

TEST_F(TftpAgainstAPlayedServer, StrangersAreNotHeardAndTheTransferGoesOn) {
    const QByteArray data(600, 'a');
    auto outcome = put(data);
    ASSERT_TRUE(request().startsWith(QByteArray("\0\2bank.bin\0octet\0blksize\0", 25)));
    answerFromTransferPort(optionAck(QByteArray("blksize\0"
                                                "512\0",
                                                12)));
    ASSERT_EQ(transfer.fresh(), dataPacket(1, data.left(512)));

    // Another port of the same address is told so (another address is left to
    // the scripted cases: a second loopback address is not one everywhere).
    Endpoint otherPort;
    otherPort.send(ack(1), listener.peer());
    const std::optional<Packet> told = parsed(otherPort.receive());
    ASSERT_TRUE(told);
    EXPECT_EQ(told->opcode, Error);
    EXPECT_EQ(told->errorCode, UnknownTransferId);

    // The acknowledgement did not count: block 1 is still awaited, and comes again by the timer.
    EXPECT_EQ(transfer.receive(), dataPacket(1, data.left(512)));
    transfer.reply(ack(1));
    EXPECT_EQ(transfer.fresh(), dataPacket(2, data.mid(512)));
    transfer.reply(ack(2));
    const TftpOutcome o = outcome.get();
    EXPECT_TRUE(o.ok()) << o.text.toStdString();
    EXPECT_EQ(o.confirmed, 600);
}

// A write against a server that refuses options outright, then one that answers
// them wrongly: the first gets the plain request and 512-byte blocks, the second
// is told why and ends.
TEST_F(TftpAgainstAPlayedServer, OptionsRefusedOrAnsweredWrongly) {
    {
        auto outcome = put(QByteArray(512, 'b'));
        EXPECT_TRUE(request().contains("blksize"));
        listener.reply(error(OptionRefused, "no options"));
        const QByteArray plain = request();
        EXPECT_EQ(plain, QByteArray("\0\2bank.bin\0octet\0", 17));
        answerFromTransferPort(ack(0));
        EXPECT_EQ(transfer.fresh().size(), Header_Size + 512);
        transfer.reply(ack(1));
        EXPECT_EQ(transfer.fresh(), dataPacket(2, QByteArray()));
        transfer.reply(ack(2));
        EXPECT_TRUE(outcome.get().ok());
    }
    const struct {
        QByteArray answer;
        const char *why;
    } wrong[] = {
        {optionAck(QByteArray("blksize\0"
                              "2000\0",
                              13)),
         "the server answered a block size of 2000 bytes"},
        {optionAck(QByteArray("blksize\0"
                              "4\0",
                              10)),
         "the server answered a block size of 4 bytes"},
        {optionAck(QByteArray("blksize\0"
                              "1e3\0",
                              12)),
         "the server answered option blksize with a value that is not a number"},
        {optionAck(QByteArray("windowsize\0"
                              "8\0",
                              13)),
         "the server answered an option that was not asked for: windowsize"},
        {optionAck(QByteArray("blksize\0"
                              "512\0blksize\0"
                              "1024\0",
                              25)),
         "the server answered option blksize twice"},
        {dataPacket(1, "x"), "the server answered the write with an unexpected packet"},
        {QByteArray("\0\7", 2), "the server sent a packet that is not TFTP"},
    };
    for (const auto &w : wrong) {
        auto outcome = put(QByteArray(100, 'c'));
        request();
        answerFromTransferPort(w.answer);
        const std::optional<Packet> told = parsed(transfer.fresh());
        ASSERT_TRUE(told) << w.why;
        EXPECT_EQ(told->opcode, Error) << w.why;
        const TftpOutcome o = outcome.get();
        EXPECT_EQ(o.kind, TftpOutcome::Kind::Failed) << w.why;
        EXPECT_EQ(o.text.toStdString(), w.why);
    }
}

// A read ends at a block larger than agreed, at the server's error, and where
// the receiver stops; each time the server hears why, and what had arrived is counted.
TEST_F(TftpAgainstAPlayedServer, AReadEndsAtAnOversizedBlockAnErrorOrTheReceiversStop) {
    const QByteArray block(100, 'd');
    const struct {
        QByteArray second; // what the server sends as block 2
        bool sinkStops;
        TftpOutcome::Kind kind;
        const char *text;
    } cases[] = {
        {dataPacket(2, QByteArray(101, 'e')), false, TftpOutcome::Kind::Failed,
         "the server sent a block larger than agreed"},
        {error(DiskFull, ""), false, TftpOutcome::Kind::ServerError, "server error: disk full or allocation exceeded"},
        {error(AccessViolation, "no\x01way"), false, TftpOutcome::Kind::ServerError, "server error: no?way"},
        {dataPacket(2, block), true, TftpOutcome::Kind::Stopped, ""},
    };
    for (const auto &c : cases) {
        int pieces = 0;
        auto outcome = get([&](const char *, qint64) { return ++pieces < 2 || !c.sinkStops; });
        EXPECT_TRUE(request().contains(QByteArray("tsize\0"
                                                  "0\0",
                                                  8)));
        answerFromTransferPort(optionAck(QByteArray("blksize\0"
                                                    "100\0tsize\0"
                                                    "300\0",
                                                    22)));
        EXPECT_EQ(transfer.fresh(), ack(0));
        transfer.reply(dataPacket(1, block));
        EXPECT_EQ(transfer.fresh(), ack(1));
        transfer.reply(c.second);
        if (c.kind != TftpOutcome::Kind::ServerError) {
            const std::optional<Packet> told = parsed(transfer.fresh());
            ASSERT_TRUE(told) << c.text;
            EXPECT_EQ(told->opcode, Error) << c.text;
        }
        const TftpOutcome o = outcome.get();
        EXPECT_EQ(o.kind, c.kind) << c.text;
        EXPECT_EQ(o.text.toStdString(), c.text);
        EXPECT_EQ(o.confirmed, 100) << c.text;
    }
}

// A server that keeps silent past the first answer fails the transfer after
// the no-answer limit, having been asked again meanwhile.
TEST_F(TftpAgainstAPlayedServer, SilenceAfterTheFirstAnswerEndsAfterTheLimit) {
    QElapsedTimer timer;
    timer.start();
    auto outcome = put(QByteArray(2000, 'f'));
    request();
    answerFromTransferPort(ack(0));
    const TftpOutcome o = outcome.get();
    int sent = 0;
    while (sent < 1000 && !transfer.receive(0).isEmpty())
        ++sent;
    EXPECT_EQ(o.kind, TftpOutcome::Kind::NoAnswer);
    EXPECT_EQ(o.text.toStdString(), "no answer from 127.0.0.1:" + std::to_string(listener.port()) + " after 1 s");
    EXPECT_EQ(o.confirmed, 0);
    // Sent again with the wait growing, not in a flood, and not for ever.
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 20);
    EXPECT_LT(timer.elapsed(), 3000);
}

// What the client must do next against a scripted server: send these bytes
// to that port (and get the result given), or receive them from that sender.
struct Step {
    bool clientSends = true;
    QByteArray bytes;
    quint16 port = 0;
    quint32 address = Loopback;
    UdpSendResult result;
};

Step sends(const QByteArray &bytes, quint16 port, UdpSendResult result = {}) {
    return Step{true, bytes, port, Loopback, result};
}
Step receives(const QByteArray &bytes, quint16 port, quint32 address = Loopback) {
    return Step{false, bytes, port, address, {}};
}
UdpSendResult transient() {
    return {UdpSendResult::Kind::Transient, QStringLiteral("Resource temporarily unavailable")};
}

// The steps in order, strictly: a send that is not the next step is noted, and a
// receive while a send is due is silence for as long as the client waits.
class Script {
public:
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    UdpSendResult send(const QByteArray &bytes, quint32 address, quint16 port) {
        if (m_next < m_steps.size() && m_steps[m_next].clientSends && m_steps[m_next].bytes == bytes &&
            m_steps[m_next].address == address && m_steps[m_next].port == port)
            return m_steps[m_next++].result;
        if (m_unexpected.size() < 5)
            m_unexpected << QStringLiteral("at step %1: %2 to %3:%4")
                                .arg(m_next)
                                .arg(QString::fromLatin1(bytes.left(16).toHex()))
                                .arg(address, 8, 16, QLatin1Char('0'))
                                .arg(port);
        return {};
    }
    std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) {
        if (m_next < m_steps.size() && !m_steps[m_next].clientSends) {
            const Step &step = m_steps[m_next++];
            const qint64 size = qMin<qint64>(capacity, step.bytes.size());
            std::memcpy(into, step.bytes.constData(), size_t(size));
            return UdpDatagram{size, step.address, step.port};
        }
        std::this_thread::sleep_for(wait);
        return std::nullopt;
    }
    size_t next() const { return m_next; }
    bool finished() const { return m_next == m_steps.size(); }
    const QStringList &unexpected() const { return m_unexpected; }

private:
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QStringList m_unexpected;
};

class ScriptedPort : public UdpPort {
public:
    explicit ScriptedPort(Script &script) : m_script(script) {}
    UdpSendResult send(const char *data, qint64 size, quint32 address, quint16 port) override {
        return m_script.send(QByteArray(data, size), address, port);
    }
    std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) override {
        return m_script.receive(into, capacity, wait);
    }
    quint16 localPort() const override { return 50000; }

private:
    Script &m_script;
};

constexpr quint16 Transfer_Port = 40000; // the server's side of the transfer
constexpr quint16 Other_Port = 40001;
constexpr quint32 Other_Address = 0x7F000002; // never on a wire: the port is scripted

struct ScriptedCase {
    const char *name = "";
    bool read = false;
    QByteArray data{}; // what is written, or what must arrive
    std::vector<Step> steps{};
    TftpOutcome::Kind kind = TftpOutcome::Kind::Done;
    std::string text{};
    qint64 confirmed = 0;
    long blockSize = 1428;
    int resendMs = 2000; // long enough that no packet is sent again unless a silence is scripted
    QString openError{};
};

QByteArray readRequest(long blockSize = 1428) {
    return request(ReadRequest, "bank.bin", {{"blksize", QByteArray::number(qint64(blockSize))}, {"tsize", "0"}});
}

// Bytes that differ from block to block, so that a block sent out of place shows.
QByteArray pattern(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

// Past block 65535 the numbers go on from 0: 65537 blocks of 8 bytes and a short one.
constexpr long Wrap_Block = 8;
constexpr qint64 Wrap_Size = 65537 * Wrap_Block + 3;

std::vector<Step> wrappingWrite(const QByteArray &data) {
    std::vector<Step> steps{sends(writeRequest(data.size(), Wrap_Block), Server_Port),
                            receives(optionAck(QByteArray("blksize\0"
                                                          "8\0",
                                                          10)),
                                     Transfer_Port)};
    for (qint64 block = 1, at = 0; at <= data.size(); ++block, at += Wrap_Block) {
        steps.push_back(sends(dataPacket(quint16(block), data.mid(at, Wrap_Block)), Transfer_Port));
        steps.push_back(receives(ack(quint16(block)), Transfer_Port));
    }
    return steps;
}

std::vector<Step> wrappingRead(const QByteArray &data) {
    std::vector<Step> steps{sends(readRequest(Wrap_Block), Server_Port),
                            receives(optionAck(QByteArray("blksize\0"
                                                          "8\0",
                                                          10)),
                                     Transfer_Port),
                            sends(ack(0), Transfer_Port)};
    for (qint64 block = 1, at = 0; at <= data.size(); ++block, at += Wrap_Block) {
        const QByteArray packet = dataPacket(quint16(block), data.mid(at, Wrap_Block));
        steps.push_back(receives(packet, Transfer_Port));
        steps.push_back(sends(ack(quint16(block)), Transfer_Port));
        // Block 0 again, as from a server that missed its acknowledgement: only answered again.
        if (block == 65536) {
            steps.push_back(receives(packet, Transfer_Port));
            steps.push_back(sends(ack(0), Transfer_Port));
        }
    }
    return steps;
}

std::vector<ScriptedCase> scriptedCases() {
    const QByteArray small = pattern(100);
    const QByteArray block = pattern(512); // a whole block where no option was agreed
    const QByteArray wrap = pattern(Wrap_Size);
    return {
        {.name = "a send the system cannot take now is a lost packet: the timer sends it again",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port, transient()), sends(writeRequest(100), Server_Port),
                   receives(ack(0), Transfer_Port), sends(dataPacket(1, small), Transfer_Port, transient()),
                   sends(dataPacket(1, small), Transfer_Port), receives(ack(1), Transfer_Port)},
         .confirmed = 100,
         .resendMs = 20},
        {.name = "a send a filter or a route refuses for the moment is a lost packet too",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port, lostWith("Operation not permitted")),
                   sends(writeRequest(100), Server_Port), receives(ack(0), Transfer_Port),
                   sends(dataPacket(1, small), Transfer_Port, lostWith("Network is unreachable")),
                   sends(dataPacket(1, small), Transfer_Port, lostWith("Permission denied")),
                   sends(dataPacket(1, small), Transfer_Port), receives(ack(1), Transfer_Port)},
         .confirmed = 100,
         .resendMs = 20},
        {.name = "a refusal of the options that comes for each copy of the request falls back once",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port), sends(writeRequest(100), Server_Port),
                   receives(error(OptionRefused, "no"), Transfer_Port),
                   sends(request(WriteRequest, "bank.bin", {}), Server_Port),
                   receives(error(OptionRefused, "no"), Other_Port), receives(ack(0), Transfer_Port + 2),
                   sends(dataPacket(1, small), Transfer_Port + 2), receives(ack(1), Transfer_Port + 2)},
         .confirmed = 100,
         .resendMs = 20},
        {.name = "options answered to the plain request are refused",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port), receives(error(OptionRefused, "no"), Transfer_Port),
                   sends(request(WriteRequest, "bank.bin", {}), Server_Port),
                   receives(optionAck(QByteArray("blksize\0"
                                                 "512\0",
                                                 12)),
                            Other_Port),
                   sends(error(OptionRefused, "the server answered options to a request without any"), Other_Port)},
         .kind = TftpOutcome::Kind::Failed,
         .text = "the server answered options to a request without any"},
        {.name = "a refused data block ends the write, naming the reason",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port), receives(ack(0), Transfer_Port),
                   sends(dataPacket(1, small), Transfer_Port, failedWith("Network is unreachable"))},
         .kind = TftpOutcome::Kind::Failed,
         .text = "cannot send to 127.0.0.1:69: Network is unreachable"},
        {.name = "a refused request ends the read",
         .read = true,
         .steps = {sends(readRequest(), Server_Port, failedWith("Operation not permitted"))},
         .kind = TftpOutcome::Kind::Failed,
         .text = "cannot send to 127.0.0.1:69: Operation not permitted"},
        {.name = "a refused acknowledgement ends the read, counting what had arrived",
         .read = true,
         .data = "abc",
         .steps = {sends(readRequest(), Server_Port), receives(dataPacket(1, "abc"), Transfer_Port),
                   sends(ack(1), Transfer_Port, failedWith("Message too long"))},
         .kind = TftpOutcome::Kind::Failed,
         .text = "cannot send to 127.0.0.1:69: Message too long",
         .confirmed = 3},
        {.name = "no socket, no transfer",
         .data = small,
         .kind = TftpOutcome::Kind::Failed,
         .text = "cannot open a UDP socket: Too many open files",
         .openError = QStringLiteral("Too many open files")},
        {.name = "a write hears neither another port of the server (told ERROR 5, unless it sent an error) nor another "
                 "address (not answered)",
         .data = small,
         .steps = {sends(writeRequest(100), Server_Port), receives(ack(0), Transfer_Port),
                   sends(dataPacket(1, small), Transfer_Port), receives(ack(1), Other_Port),
                   sends(error(UnknownTransferId, "Unknown transfer ID"), Other_Port),
                   // Its answer, an error, is not answered: that would ping-pong.
                   receives(error(UnknownTransferId, "Unknown transfer ID"), Other_Port),
                   receives(ack(1), Transfer_Port, Other_Address),
                   receives(error(DiskFull, ""), Other_Port, Other_Address), receives(ack(1), Transfer_Port)},
         .confirmed = 100},
        {.name = "a write takes acknowledgements that come twice or out of order as late, and sends nothing for them",
         .data = block + small,
         .steps = {sends(writeRequest(612), Server_Port), receives(ack(0), Transfer_Port),
                   sends(dataPacket(1, block), Transfer_Port), receives(ack(1), Transfer_Port),
                   sends(dataPacket(2, small), Transfer_Port), receives(ack(1), Transfer_Port),
                   receives(ack(0), Transfer_Port), receives(ack(2), Transfer_Port)},
         .confirmed = 612},
        {.name = "a read passes over a block from ahead and acknowledges a repeated one again",
         .read = true,
         .data = block + small,
         .steps = {sends(readRequest(), Server_Port), receives(dataPacket(1, block), Transfer_Port),
                   sends(ack(1), Transfer_Port), receives(dataPacket(3, "ahead"), Transfer_Port),
                   receives(dataPacket(1, block), Transfer_Port), sends(ack(1), Transfer_Port),
                   receives(dataPacket(2, small), Transfer_Port), sends(ack(2), Transfer_Port)},
         .confirmed = 612},
        {.name = "a read takes no block from a stranger",
         .read = true,
         .data = block,
         .steps = {sends(readRequest(), Server_Port), receives(dataPacket(1, block), Transfer_Port),
                   sends(ack(1), Transfer_Port), receives(dataPacket(2, "stranger"), Other_Port),
                   sends(error(UnknownTransferId, "Unknown transfer ID"), Other_Port),
                   receives(dataPacket(2, "another"), Transfer_Port, Other_Address),
                   receives(dataPacket(2, QByteArray()), Transfer_Port), sends(ack(2), Transfer_Port)},
         .confirmed = 512},
        {.name = "a write goes on past block 65535 with block 0",
         .data = wrap,
         .steps = wrappingWrite(wrap),
         .confirmed = Wrap_Size,
         .blockSize = Wrap_Block},
        {.name = "a read goes on past block 65535 with block 0",
         .read = true,
         .data = wrap,
         .steps = wrappingRead(wrap),
         .confirmed = Wrap_Size,
         .blockSize = Wrap_Block},
    };
}

TEST(TftpOverAScriptedPort, CasesASocketCannotBeMadeToShowOnCue) {
    for (const ScriptedCase &c : scriptedCases()) {
        SCOPED_TRACE(c.name);
        Script script(c.steps);
        TftpClient::Limits limits;
        limits.noAnswerMs = 3000;
        limits.totalMs = 20000;
        limits.writeAttempts = 1;
        limits.blockSize = c.blockSize;
        limits.resendMinMs = limits.resendMaxMs = c.resendMs;
        limits.lingerMs = 0; // the script ends with the transfer
        int opened = 0;
        TftpClient client(Loopback, Server_Port, limits, [&]() -> OpenedUdpPort {
            ++opened;
            if (!c.openError.isEmpty())
                return {nullptr, c.openError};
            return {std::make_unique<ScriptedPort>(script), QString()};
        });
        QByteArray arrived;
        const TftpOutcome o = c.read ? client.get("bank.bin",
                                                  [&](const char *data, qint64 size) {
                                                      arrived.append(data, size);
                                                      return true;
                                                  },
                                                  {})
                                     : client.put("bank.bin", c.data, {});
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text.toStdString(), c.text);
        EXPECT_EQ(o.confirmed, c.confirmed);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(script.unexpected().join(u'\n').toStdString(), "");
        EXPECT_TRUE(script.finished()) << "stopped at step " << script.next() << " of " << c.steps.size();
        if (c.read) {
            EXPECT_EQ(arrived, c.data);
        }
    }
}

} // namespace
