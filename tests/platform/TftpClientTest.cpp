// The TFTP client against a server played by the test on loopback, for what a
// real server does not send on request: strangers, wrong answers, refusals.
#include "platform/TftpClient.h"
#include "platform/OwnedFd.h"
#include "platform/TftpPacket.h"

#include <QElapsedTimer>
#include <arpa/inet.h>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

using namespace TftpPacket;

// One UDP port of the played server on a loopback address.
class Endpoint {
public:
    explicit Endpoint(quint32 address = INADDR_LOOPBACK) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(address);
        EXPECT_EQ(::bind(m_socket.fd(), reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        socklen_t size = sizeof a;
        ::getsockname(m_socket.fd(), reinterpret_cast<sockaddr *>(&a), &size);
        m_port = ntohs(a.sin_port);
    }
    quint16 port() const { return m_port; }
    quint16 peer() const { return m_peer; }

    // The next datagram within 2 s; the sender's port becomes the peer.
    QByteArray receive() {
        pollfd p{m_socket.fd(), POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1)
            return QByteArray();
        QByteArray bytes(65536, Qt::Uninitialized);
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(m_socket.fd(), bytes.data(), size_t(bytes.size()), 0,
                                     reinterpret_cast<sockaddr *>(&from), &size);
        m_peer = ntohs(from.sin_port);
        m_last = bytes.left(qMax<qsizetype>(0, n));
        return m_last;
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
    // Whether anything arrives within ms.
    bool quietFor(int ms) {
        pollfd p{m_socket.fd(), POLLIN, 0};
        return ::poll(&p, 1, ms) == 0;
    }
    void send(const QByteArray &bytes, quint16 port) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        ::sendto(m_socket.fd(), bytes.constData(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr *>(&to),
                 sizeof to);
    }
    void reply(const QByteArray &bytes) { send(bytes, m_peer); }

private:
    OwnedFd m_socket{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
    quint16 m_port = 0;
    quint16 m_peer = 0;
    QByteArray m_last;
};

std::optional<Packet> parsed(const QByteArray &bytes) {
    return parse(bytes.constData(), bytes.size());
}

QByteArray dataPacket(quint16 block, const QByteArray &payload) {
    QByteArray packet(Header_Size, Qt::Uninitialized);
    dataHeader(packet.data(), block);
    return packet + payload;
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
        return TftpClient(INADDR_LOOPBACK, listener.port(), limits);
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

    // Another port of the same address is told so; another address is not even answered.
    Endpoint otherPort;
    otherPort.send(ack(1), listener.peer());
    const std::optional<Packet> told = parsed(otherPort.receive());
    ASSERT_TRUE(told);
    EXPECT_EQ(told->opcode, Error);
    EXPECT_EQ(told->errorCode, UnknownTransferId);
    Endpoint otherAddress(0x7F000002);
    otherAddress.send(ack(1), listener.peer());
    EXPECT_TRUE(otherAddress.quietFor(100));

    // Neither acknowledgement counted: block 1 is still awaited, and comes again by the timer.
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
    while (!transfer.quietFor(0) && sent < 1000) {
        transfer.receive();
        ++sent;
    }
    EXPECT_EQ(o.kind, TftpOutcome::Kind::NoAnswer);
    EXPECT_EQ(o.text.toStdString(), "no answer from 127.0.0.1:" + std::to_string(listener.port()) + " after 1 s");
    EXPECT_EQ(o.confirmed, 0);
    // Sent again with the wait growing, not in a flood, and not for ever.
    EXPECT_GE(sent, 3);
    EXPECT_LE(sent, 20);
    EXPECT_LT(timer.elapsed(), 3000);
}

} // namespace
