// The TFTP client through the faults of a line that comes back: sends the
// system refuses for a moment, long silences, a slow server that is asked twice,
// a lost last acknowledgement, and a caller that cancels. The server is a
// function of what the client sends, behind a port that times every packet.
#include "TftpTestPackets.h"
#include "platform/TftpClient.h"
#include "platform/TftpPacket.h"
#include "platform/UdpPort.h"

#include <QElapsedTimer>
#include <chrono>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace TftpPacket;
using namespace TftpTestPackets;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A packet the played server sends: from its port, not before afterMs from the send that caused it.
struct Reply {
    QByteArray bytes;
    quint16 port = 0;
    int afterMs = 0;
};

// What the played server makes of one packet the client sent.
struct Answer {
    UdpSendResult result{};
    std::vector<Reply> replies{};
};

struct Sent {
    QByteArray bytes;
    quint16 port = 0;
    qint64 atMs = 0; // since the port's first send
};

// The server as a function of each packet (and its number among all sent),
// shared by every socket the client opens, and safe to use from the client's
// lingering reads' threads.
class PlayedServer {
public:
    using Play = std::function<Answer(const QByteArray &bytes, quint16 port, int index)>;
    explicit PlayedServer(Play play) : m_play(std::move(play)) {}

    Answer send(const QByteArray &bytes, quint16 port) {
        std::lock_guard lock(m_mutex);
        if (m_sent.empty())
            m_clock.start();
        Answer a = m_play(bytes, port, int(m_sent.size()));
        m_sent.push_back({bytes, port, m_clock.elapsed()});
        return a;
    }
    std::vector<Sent> sent() const {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    // The sends of these bytes to that port.
    std::vector<Sent> sentOf(const QByteArray &bytes, quint16 port) const {
        std::vector<Sent> of;
        for (const Sent &s : sent()) {
            if (s.bytes == bytes && s.port == port)
                of.push_back(s);
        }
        return of;
    }

private:
    Play m_play;
    mutable std::mutex m_mutex;
    QElapsedTimer m_clock;
    std::vector<Sent> m_sent;
};

// One socket of the client's: what the server answers comes back to it alone.
class PlayedPort : public UdpPort {
public:
    explicit PlayedPort(PlayedServer &server) : m_server(server) {}
    UdpSendResult send(const char *data, qint64 size, quint32 address, quint16 port) override {
        EXPECT_EQ(address, Loopback);
        const Answer a = m_server.send(QByteArray(data, size), port);
        for (const Reply &r : a.replies)
            m_queue.push_back({r, Clock::now() + milliseconds(r.afterMs)});
        return a.result;
    }
    std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) override {
        const auto until = Clock::now() + wait;
        for (;;) {
            const auto due =
                std::find_if(m_queue.begin(), m_queue.end(), [](const Queued &q) { return q.at <= Clock::now(); });
            if (due != m_queue.end()) {
                const qint64 size = qMin<qint64>(capacity, due->reply.bytes.size());
                std::memcpy(into, due->reply.bytes.constData(), size_t(size));
                const UdpDatagram d{size, Loopback, due->reply.port};
                m_queue.erase(due);
                return d;
            }
            const auto now = Clock::now();
            if (now >= until)
                return std::nullopt;
            std::this_thread::sleep_for(std::min<Clock::duration>(until - now, milliseconds(1)));
        }
    }
    quint16 localPort() const override { return 50000; }

private:
    struct Queued {
        Reply reply;
        Clock::time_point at;
    };
    PlayedServer &m_server;
    std::deque<Queued> m_queue;
};

TftpClient::Limits quick() {
    TftpClient::Limits limits;
    limits.noAnswerMs = 600;
    limits.totalMs = 10000;
    limits.writeAttempts = 1;
    limits.resendMinMs = 20;
    limits.resendMaxMs = 160;
    limits.retryPauseMs = 100;
    limits.lingerMs = 0;
    return limits;
}

// A client whose every socket is played by server; opened counts them.
struct PlayedClient {
    PlayedClient(PlayedServer &server, const TftpClient::Limits &limits)
        : client(Loopback, Server_Port, limits, [this, &server]() -> OpenedUdpPort {
              ++opened;
              return {std::make_unique<PlayedPort>(server), QString()};
          }) {}
    int opened = 0;
    TftpClient client;
};

// The acknowledgement of a data packet.
QByteArray ackOf(const QByteArray &data) {
    return ack(quint16(quint8(data.at(2)) << 8 | quint8(data.at(3))));
}

bool isRequest(const QByteArray &bytes) {
    return bytes.startsWith(QByteArray("\0\1", 2)) || bytes.startsWith(QByteArray("\0\2", 2));
}

// A send the system, a filter or a route refuses for a moment is lost, and the
// resends go on until the silence limit, which names the last reason; a send
// refused for good ends the transfer at once.
TEST(TftpClientFaults, ASendRefusedForAMomentIsALostPacketOneRefusedForGoodEndsTheTransfer) {
    const struct {
        const char *name;
        UdpSendResult refusal;
        TftpOutcome::Kind kind;
        const char *text;
        int leastSends, mostSends;
    } cases[] = {
        {"a packet filter", lostWith("Operation not permitted"), TftpOutcome::Kind::NoAnswer,
         "no answer from 127.0.0.1:69 after 0.6 s (the last packet could not be sent: Operation not permitted)", 3, 12},
        {"a route that is down", lostWith("Network is unreachable"), TftpOutcome::Kind::NoAnswer,
         "no answer from 127.0.0.1:69 after 0.6 s (the last packet could not be sent: Network is unreachable)", 3, 12},
        {"a fault of the socket", failedWith("Bad file descriptor"), TftpOutcome::Kind::Failed,
         "cannot send to 127.0.0.1:69: Bad file descriptor", 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The request goes through; every block after it is refused.
        PlayedServer server([&](const QByteArray &bytes, quint16, int) -> Answer {
            if (isRequest(bytes))
                return {{}, {{ack(0), 40000}}};
            return {c.refusal, {}};
        });
        PlayedClient played(server, quick());
        const TftpOutcome o = played.client.put("bank.bin", QByteArray(3000, 'x'), {});
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text.toStdString(), c.text);
        const size_t sends = server.sent().size();
        EXPECT_GE(sends, size_t(c.leastSends));
        EXPECT_LE(sends, size_t(c.mostSends));
    }

    // Refused twice, then through: the write ends whole.
    PlayedServer server([](const QByteArray &bytes, quint16, int index) -> Answer {
        if (index == 1 || index == 2)
            return {lostWith("Permission denied"), {}};
        if (isRequest(bytes))
            return {{}, {{ack(0), 40000}}};
        return {{}, {{ackOf(bytes), 40000}}};
    });
    PlayedClient played(server, quick());
    const TftpOutcome o = played.client.put("bank.bin", QByteArray(100, 'y'), {});
    EXPECT_TRUE(o.ok()) << o.text.toStdString();
    EXPECT_EQ(server.sentOf(dataPacket(1, QByteArray(100, 'y')), 40000).size(), 3u);
}

// The waits between resends double: a request's without a bound but the
// silence limit (a slow server is not asked every second), a data block's up to
// the longest wait.
TEST(TftpClientFaults, ResendsBackOff) {
    TftpClient::Limits limits = quick();
    limits.noAnswerMs = 2000;
    {
        PlayedServer silent([](const QByteArray &, quint16, int) { return Answer{}; });
        PlayedClient played(silent, limits);
        EXPECT_EQ(played.client.put("bank.bin", QByteArray(10, 'z'), {}).kind, TftpOutcome::Kind::NoAnswer);
        const std::vector<Sent> sent = silent.sent();
        // At 0, 160, 480 and 1120 ms; at 2400 the silence has ended it.
        ASSERT_EQ(sent.size(), 4u);
        for (size_t i = 2; i < sent.size(); ++i)
            EXPECT_GE(sent[i].atMs - sent[i - 1].atMs, 2 * (sent[i - 1].atMs - sent[i - 2].atMs) - 20) << i;
    }
    // Answered at the first copy of the request, or at the second, whose answer
    // is measured from that copy: the block's waits start short and are bounded.
    for (const int answeredCopy : {1, 2}) {
        SCOPED_TRACE(answeredCopy);
        int requests = 0;
        PlayedServer stalls([&](const QByteArray &bytes, quint16, int) -> Answer {
            if (isRequest(bytes) && ++requests == answeredCopy)
                return {{}, {{ack(0), 40000}}};
            return {};
        });
        PlayedClient played(stalls, limits);
        EXPECT_EQ(played.client.put("bank.bin", QByteArray(10, 'z'), {}).kind, TftpOutcome::Kind::NoAnswer);
        const std::vector<Sent> blocks = stalls.sentOf(dataPacket(1, QByteArray(10, 'z')), 40000);
        // 20, 40, 80, then 160 ms each: about 14 in 2 s (a wait stuck at four
        // times the first would make 25, one that kept doubling 7).
        EXPECT_GE(blocks.size(), 10u);
        EXPECT_LE(blocks.size(), 17u);
        ASSERT_GE(blocks.size(), 6u);
        // Left at the longest wait, a lost first block would outlast a server
        // that gives a transfer up within a second.
        EXPECT_LT(blocks[1].atMs - blocks[0].atMs, 100);
        for (size_t i = 1; i < blocks.size(); ++i)
            EXPECT_LE(blocks[i].atMs - blocks[i - 1].atMs, 230) << i;
        const qint64 lastGap = blocks.back().atMs - blocks[blocks.size() - 2].atMs;
        EXPECT_GE(lastGap, 150);
    }
}

// A server slow to answer a write request is asked again, and may start a
// transfer for each copy; one that empties a file when it opens it then cuts
// what the first transfer wrote. Such a write is written again, its request
// waiting long enough this time, and stays suspect; where no second transfer
// showed, it is suspect all the same.
TEST(TftpClientFaults, AWriteWhoseRequestWentTwiceIsWrittenAgainOrSuspect) {
    const QByteArray data(100, 'w');
    const QByteArray block = dataPacket(1, data);
    const struct {
        const char *name;
        bool secondTransfer; // the copy of the request starts one of its own
        int attempts;
        TftpOutcome::Kind kind;
        const char *text;
        int opened;
    } cases[] = {
        {"a second transfer, written again", true, 2, TftpOutcome::Kind::Done, "", 2},
        {"a second transfer, no attempt left", true, 1, TftpOutcome::Kind::Failed,
         "the server started a second transfer for the request sent again, which may have emptied the file", 1},
        {"no second transfer seen", false, 2, TftpOutcome::Kind::Done, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int requests = 0;
        PlayedServer slow([&](const QByteArray &bytes, quint16 port, int) -> Answer {
            if (isRequest(bytes)) {
                ++requests;
                // The first copy is answered only after the client sent the second.
                if (requests == 2)
                    return {{}, {{ack(0), 40000}}};
                if (requests == 3)
                    return {{}, {{ack(0), 40002}}};
                return {};
            }
            if (bytes == block && port == 40000)
                return {{},
                        c.secondTransfer ? std::vector<Reply>{{ack(1), 40000}, {ack(0), 40001, 30}}
                                         : std::vector<Reply>{{ack(1), 40000}}};
            if (bytes == block && port == 40002)
                return {{}, {{ack(1), 40002}}};
            return {};
        });
        TftpClient::Limits limits = quick();
        limits.writeAttempts = c.attempts;
        PlayedClient played(slow, limits);
        QElapsedTimer timer;
        timer.start();
        const TftpOutcome o = played.client.put("bank.bin", data, {});
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.text.toStdString(), c.text);
        EXPECT_TRUE(o.suspect);
        EXPECT_EQ(played.opened, c.opened);
        EXPECT_LT(timer.elapsed(), 1500);
        const QByteArray stop = error(UnknownTransferId, "Unknown transfer ID");
        EXPECT_EQ(slow.sentOf(stop, 40001).size(), c.secondTransfer ? 1u : 0u);
        if (c.opened == 2) {
            // The write again came after its pause, and its request was not sent twice.
            const std::vector<Sent> asked = slow.sentOf(writeRequest(100), Server_Port);
            ASSERT_EQ(asked.size(), 3u);
            EXPECT_GE(asked[2].atMs - slow.sentOf(stop, 40001).front().atMs, 90);
        }
    }
}

// A later request of the same client waits at least twice as long as the
// slowest answer so far before it is sent again.
TEST(TftpClientFaults, ALaterRequestWaitsForASlowServer) {
    // Every copy of a request is answered after 250 ms, each from a port of its own.
    quint16 transfers = 40000;
    PlayedServer slow([&](const QByteArray &bytes, quint16 port, int) -> Answer {
        if (isRequest(bytes))
            return {{}, {{ack(0), ++transfers, 250}}};
        return {{}, {{ackOf(bytes), port}}};
    });
    TftpClient::Limits limits = quick();
    limits.noAnswerMs = 2000;
    limits.writeAttempts = 2;
    PlayedClient played(slow, limits);
    // The first request goes again at 160 ms and starts a second transfer, so
    // the write is made again; from then on a request waits out the 250 ms.
    const TftpOutcome first = played.client.put("bank.bin", QByteArray(10, 'a'), {});
    EXPECT_TRUE(first.ok()) << first.text.toStdString();
    EXPECT_TRUE(first.suspect);
    EXPECT_EQ(slow.sentOf(writeRequest(10), Server_Port).size(), 3u);
    const TftpOutcome second = played.client.put("bank.bin", QByteArray(10, 'a'), {});
    EXPECT_TRUE(second.ok()) << second.text.toStdString();
    EXPECT_FALSE(second.suspect);
    EXPECT_EQ(slow.sentOf(writeRequest(10), Server_Port).size(), 4u);
}

// A whole write sent again after a breakdown starts after a pause, and the
// failure counts what the best attempt got through.
TEST(TftpClientFaults, AWriteSentAgainPausesFirstAndTheFailureCountsTheBestAttempt) {
    int requests = 0;
    PlayedServer breaks([&](const QByteArray &bytes, quint16, int) -> Answer {
        if (isRequest(bytes)) {
            // The second request is refused for good.
            if (++requests == 2)
                return {failedWith("Bad file descriptor"), {}};
            return {{}, {{ack(0), 40000}}};
        }
        // Block 1 through, block 2 refused for good: the line broke after the server had answered.
        if (bytes.at(3) == 1)
            return {{}, {{ack(1), 40000}}};
        return {failedWith("Message too long"), {}};
    });
    TftpClient::Limits limits = quick();
    limits.writeAttempts = 2;
    limits.blockSize = 512;
    PlayedClient played(breaks, limits);
    const TftpOutcome o = played.client.put("bank.bin", QByteArray(2000, 'b'), {});
    EXPECT_EQ(o.kind, TftpOutcome::Kind::Failed);
    EXPECT_EQ(o.text.toStdString(), "cannot send to 127.0.0.1:69: Bad file descriptor");
    EXPECT_EQ(o.confirmed, 512);
    EXPECT_EQ(played.opened, 2);
    const std::vector<Sent> sent = breaks.sent();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_TRUE(isRequest(sent.back().bytes));
    EXPECT_GE(sent.back().atMs - sent[sent.size() - 2].atMs, 95);
}

// After the last acknowledgement of a read, a last block sent again (the server
// missed the acknowledgement) is acknowledged again, in the background: the
// read returns at once, and a client that goes ends its lingering promptly.
TEST(TftpClientFaults, AReadAcknowledgesALastBlockSentAgainAfterItReturned) {
    for (const int lingerMs : {0, 2000}) {
        SCOPED_TRACE(lingerMs);
        int acks = 0;
        PlayedServer server([&](const QByteArray &bytes, quint16, int) -> Answer {
            if (isRequest(bytes))
                return {{}, {{dataPacket(1, "abc"), 40000}}};
            // The first acknowledgement is lost; the server sends its block again a little
            // later, after the read's time limit below, so a read that waited for it fails.
            if (bytes == ack(1) && ++acks == 1)
                return {{}, {{dataPacket(1, "abc"), 40000, 250}, {dataPacket(1, "abc"), 41000, 260}}};
            return {};
        });
        TftpClient::Limits limits = quick();
        limits.lingerMs = lingerMs;
        QElapsedTimer timer;
        timer.start();
        {
            PlayedClient played(server, limits);
            QByteArray arrived;
            const TftpOutcome o = played.client.get("bank.bin",
                                                    [&](const char *data, qint64 size) {
                                                        arrived.append(data, size);
                                                        return true;
                                                    },
                                                    {});
            EXPECT_TRUE(o.ok()) << o.text.toStdString();
            EXPECT_EQ(arrived, "abc");
            EXPECT_LT(timer.elapsed(), 200);
            std::this_thread::sleep_for(milliseconds(500));
            timer.restart();
        }
        EXPECT_LT(timer.elapsed(), 200) << "the client's end waited for its lingering read";
        // Once more to the server's port; the same block from another port is not answered.
        EXPECT_EQ(server.sentOf(ack(1), 40000).size(), lingerMs > 0 ? 2u : 1u);
        EXPECT_EQ(server.sentOf(ack(1), 41000).size(), 0u);
        EXPECT_EQ(server.sent().size(), lingerMs > 0 ? 3u : 2u);
    }
}

// Cancelled from another thread, a transfer tells the server and ends within
// about a tenth of a second, whether it waits on a silent server or not.
TEST(TftpClientFaults, ACancelledTransferTellsTheServerAndEndsPromptly) {
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read ? "read" : "write");
        PlayedServer stalls([&](const QByteArray &bytes, quint16, int) -> Answer {
            if (isRequest(bytes))
                return {{}, {{read ? dataPacket(1, QByteArray(512, 'c')) : ack(0), 40000}}};
            return {};
        });
        std::atomic<bool> cancel{false};
        TftpClient::Limits limits = quick();
        limits.noAnswerMs = 5000;
        // No resend falls due before the time limit below: the flag alone has to end the wait.
        limits.resendMinMs = 500;
        limits.resendMaxMs = 1000;
        limits.lingerMs = 2000;
        limits.cancel = &cancel;
        PlayedClient played(stalls, limits);
        std::thread canceller([&] {
            std::this_thread::sleep_for(milliseconds(200));
            cancel = true;
        });
        QElapsedTimer timer;
        timer.start();
        const TftpOutcome o = read ? played.client.get("bank.bin", [](const char *, qint64) { return true; }, {})
                                   : played.client.put("bank.bin", QByteArray(5000, 'c'), {});
        const qint64 ms = timer.elapsed();
        canceller.join();
        EXPECT_EQ(o.kind, TftpOutcome::Kind::Cancelled);
        EXPECT_EQ(o.text.toStdString(), "cancelled");
        EXPECT_GE(ms, 190);
        EXPECT_LT(ms, 400);
        const std::vector<Sent> sent = stalls.sent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().bytes, error(NotDefined, "cancelled"));
        EXPECT_EQ(sent.back().port, 40000);
    }
}

// Cancelled during the pause before a write is sent again, or before a
// transfer began: no request goes out, since a new write request may already
// make a converter start over (a firmware write erases first).
TEST(TftpClientFaults, CancelledBeforeAWriteIsSentAgainNoRequestGoesOut) {
    int requests = 0;
    PlayedServer breaks([&](const QByteArray &bytes, quint16, int) -> Answer {
        if (isRequest(bytes)) {
            ++requests;
            return {{}, {{ack(0), 40000}}};
        }
        if (bytes.at(3) == 1)
            return {{}, {{ack(1), 40000}}};
        return {failedWith("Message too long"), {}};
    });
    std::atomic<bool> cancel{false};
    TftpClient::Limits limits = quick();
    limits.writeAttempts = 3;
    limits.blockSize = 512;
    limits.retryPauseMs = 1000;
    limits.cancel = &cancel;
    PlayedClient played(breaks, limits);
    std::thread canceller([&] {
        std::this_thread::sleep_for(milliseconds(150));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    const TftpOutcome o = played.client.put("bank.bin", QByteArray(2000, 'b'), {});
    const qint64 ms = timer.elapsed();
    canceller.join();
    EXPECT_EQ(o.kind, TftpOutcome::Kind::Cancelled);
    EXPECT_EQ(o.confirmed, 512);
    EXPECT_LT(ms, 400);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(played.opened, 1);
    // Already set: nothing is sent at all.
    const TftpOutcome late = played.client.get("bank.bin", [](const char *, qint64) { return true; }, {});
    EXPECT_EQ(late.kind, TftpOutcome::Kind::Cancelled);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(played.opened, 1);
}

} // namespace
