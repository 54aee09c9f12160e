#include "platform/TftpClient.h"

#include "platform/TftpPacket.h"
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using namespace TftpPacket;

// Room for the largest datagram, so that an oversized one is seen whole and refused.
constexpr int Receive_Buffer_Size = 65536;

// How long to wait for an answer before sending again: the smoothed round trip
// and its variation, as TCP reckons them; an answer to a packet that was sent
// more than once is not measured, since it cannot tell which one it answers
// (the request's answer aside, see Session::answered).
// Each silence doubles the wait (RFC 1123 asks this of TFTP) until the next
// answer: up to the longest wait once the server has answered, and without
// that bound before, where the request waits on a server that may be slow to
// open its file (the silence limit ends that).
class ResendTimer {
public:
    ResendTimer(int minMs, int maxMs, qint64 firstUs)
        : m_min(minMs * 1000LL), m_max(qMax(minMs, maxMs) * 1000LL), m_base(qMax(m_max, firstUs)) {}
    microseconds wait() const {
        const qint64 w = m_base * m_factor;
        return microseconds(m_answered ? qMin(w, m_max) : w);
    }
    void answered() {
        m_factor = 1;
        m_answered = true;
    }
    void measured(microseconds roundTrip) {
        const qint64 r = roundTrip.count();
        if (m_smoothed < 0) {
            m_smoothed = r;
            m_variation = r / 2;
        } else {
            m_variation = (3 * m_variation + qAbs(m_smoothed - r)) / 4;
            m_smoothed = (7 * m_smoothed + r) / 8;
        }
        m_base = std::clamp(m_smoothed + 4 * m_variation, m_min, m_max);
    }
    void backOff() { m_factor = qMin(m_factor * 2, Max_Factor); }

private:
    static constexpr qint64 Max_Factor = 1 << 16; // far past any silence limit, short of an overflow
    qint64 m_min, m_max, m_base;
    qint64 m_factor = 1;
    qint64 m_smoothed = -1, m_variation = 0;
    bool m_answered = false; // past the request
};

// How often a wait looks at the cancel flag.
constexpr milliseconds Cancel_Poll{50};
// Transfers of the server's, other than the one ridden, that are told apart.
constexpr size_t Max_Strays = 16;

TftpOutcome outcome(TftpOutcome::Kind kind, const QString &text = QString()) {
    return TftpOutcome{kind, text};
}

bool cancelledBy(const std::atomic<bool> *cancel) {
    return cancel && cancel->load();
}

TftpOutcome cancelledOutcome() {
    return outcome(TftpOutcome::Kind::Cancelled, QStringLiteral("cancelled"));
}

// One transfer: the request, then packets in lock step with the server's
// transfer port, which its first answer fixes.
class Session {
public:
    Session(const TftpClient &client, OpenedUdpPort opened, int timeLeftMs, const TftpProgress &progress,
            qint64 &slowestAnswerUs)
        : m_client(client), m_limits(client.limits()),
          m_timer(m_limits.resendMinMs, m_limits.resendMaxMs,
                  qMin<qint64>(2 * slowestAnswerUs, m_limits.noAnswerMs * 500LL)),
          m_slowestAnswerUs(slowestAnswerUs), m_progress(progress), m_opened(std::move(opened)),
          m_started(Clock::now()), m_timeLeft(milliseconds(qMax(1, timeLeftMs))),
          m_buffer(Receive_Buffer_Size, Qt::Uninitialized) {}

    TftpOutcome put(const QByteArray &fileName, qint64 total, const TftpSource &source);
    TftpOutcome get(const QByteArray &fileName, const TftpSink &sink);
    // Bytes of a write handed to the wire so far.
    qint64 sent() const { return m_sent; }
    // Whether the write ended because its source could not give the bytes.
    bool sourceFailed() const { return m_sourceFailed; }
    // Whether the request went out more than once.
    bool requestRepeated() const { return m_requestCopies > 1; }
    // Other transfers of the server's that were seen, each started by a copy of the request.
    size_t strays() const { return m_strays.size(); }
    // What a finished read leaves to linger: its socket, the server's port, the last block and its acknowledgement.
    OpenedUdpPort takePort() { return std::move(m_opened); }
    quint16 transferPort() const { return m_transferPort; }
    const QByteArray &last() const { return m_last; }

private:
    // The server's first answer to a request, past a refusal of the options;
    // asked becomes the options of the request that was answered.
    std::optional<Packet> firstAnswer(Opcode opcode, const QByteArray &fileName, Options &asked, TftpOutcome &failure);
    // The next packet from the server's transfer port, sending the last packet
    // again while none comes; nothing when the transfer must end, with failure
    // saying why.
    std::optional<Packet> next(TftpOutcome &failure);
    bool sendLast(TftpOutcome &failure);
    // Sends to the server's port given.
    UdpSendResult sendTo(const QByteArray &packet, quint16 port) {
        return m_opened.port->send(packet.constData(), packet.size(), m_client.address(), port);
    }
    // A packet from another port of the server: another of its transfers,
    // started by a copy of the request. It is told to stop, unless it is an
    // error itself: answering one would ping-pong.
    void stranger(quint16 port, const char *bytes, qint64 size);
    // After a write whose request went out more than once: waits a while for the
    // server's transfers of the other copies, so that none of them comes after
    // the caller has gone on (and cuts the file then).
    void awaitStrays();
    // The options the server's answer settles, or nothing with failure saying why (the server is told).
    std::optional<Agreed> settle(const Packet &answer, const Options &asked, TftpOutcome &failure);
    // The awaited answer came: measure the round trip and restart the silence.
    void answered();
    bool cancelled() const { return cancelledBy(m_limits.cancel); }
    // Tells the server why this end stops, so that it does not wait on.
    void abandon(ErrorCode code, const QByteArray &text) {
        if (m_transferPort != 0)
            sendTo(error(code, text), m_transferPort);
    }
    TftpOutcome failed(ErrorCode code, const QString &why) {
        abandon(code, why.toLatin1());
        return outcome(TftpOutcome::Kind::Failed, why);
    }
    TftpOutcome tooLarge() {
        return failed(DiskFull, QStringLiteral("the server sent more than %1 bytes").arg(m_limits.maxReceiveBytes));
    }
    TftpOutcome serverError(const Packet &p) const {
        return outcome(TftpOutcome::Kind::ServerError,
                       QStringLiteral("server error: ") +
                           (p.errorText.isEmpty() ? errorCodeText(p.errorCode) : printableServerText(p.errorText)));
    }
    void report(qint64 done, qint64 total) {
        if (m_progress)
            m_progress(done, total);
    }

    const TftpClient &m_client;
    const TftpClient::Limits &m_limits;
    ResendTimer m_timer;
    qint64 &m_slowestAnswerUs;
    const TftpProgress &m_progress;
    OpenedUdpPort m_opened;
    quint16 m_transferPort = 0; // 0 until the server's first answer
    QByteArray m_last;          // what is sent again while no answer comes
    Clock::time_point m_sentAt;
    bool m_resent = false;
    bool m_pastRequest = false; // once the request's answer was measured
    Clock::time_point m_started;
    Clock::time_point m_lastAnswer;
    milliseconds m_timeLeft;
    QByteArray m_buffer;
    qint64 m_sent = 0;
    bool m_sourceFailed = false;
    bool m_requesting = false; // while the request awaits its first answer
    int m_requestCopies = 0;   // copies of the request answered (refused copies with options are not counted)
    Clock::time_point m_lastRequestAt;
    microseconds m_firstAnswer{0}; // from the first copy of the request to its answer
    std::vector<quint16> m_strays; // the ports of the server's other transfers
    QString m_lostSend;            // why the last send since an answer did not go out
};

bool Session::sendLast(TftpOutcome &failure) {
    const UdpSendResult sent = sendTo(m_last, m_transferPort != 0 ? m_transferPort : m_client.port());
    m_sentAt = Clock::now();
    if (m_requesting) {
        ++m_requestCopies;
        m_lastRequestAt = m_sentAt;
    }
    // A packet the system, a filter or a route refused for the moment is as
    // good as lost on the wire: the timer sends it again, and the silence
    // limit, if it comes, names the reason.
    if (sent.kind == UdpSendResult::Kind::Transient)
        m_lostSend = sent.text;
    if (sent.kind == UdpSendResult::Kind::Failed) {
        failure = outcome(TftpOutcome::Kind::Failed,
                          QStringLiteral("cannot send to %1: %2").arg(m_client.serverText(), sent.text));
        return false;
    }
    return true;
}

void Session::answered() {
    const auto now = Clock::now();
    // The answer to a request sent more than once is measured from its last
    // copy: at worst that makes the round trip look shorter than it is. Left
    // unmeasured, a lost first block would wait the longest resend time,
    // longer than some servers wait for it before they give the transfer up.
    if (!m_resent || !m_pastRequest)
        m_timer.measured(std::chrono::duration_cast<microseconds>(now - m_sentAt));
    m_pastRequest = true;
    m_timer.answered();
    m_resent = false;
    m_lastAnswer = now;
    m_lostSend.clear();
}

void Session::stranger(quint16 port, const char *bytes, qint64 size) {
    if (std::find(m_strays.begin(), m_strays.end(), port) == m_strays.end() && m_strays.size() < Max_Strays)
        m_strays.push_back(port);
    const std::optional<Packet> p = parse(bytes, qsizetype(size));
    if (!p || p->opcode != Error)
        sendTo(error(UnknownTransferId, "Unknown transfer ID"), port);
}

std::optional<Packet> Session::next(TftpOutcome &failure) {
    for (;;) {
        const auto now = Clock::now();
        const auto endAt = m_started + m_timeLeft;
        const auto silentAt = m_lastAnswer + milliseconds(m_limits.noAnswerMs);
        const auto resendAt = m_sentAt + m_timer.wait();
        if (cancelled()) {
            abandon(NotDefined, "cancelled");
            failure = cancelledOutcome();
            return std::nullopt;
        }
        if (now >= endAt) {
            failure = outcome(TftpOutcome::Kind::Failed,
                              QStringLiteral("the transfer took longer than %1 s").arg(m_limits.totalMs / 1000));
            return std::nullopt;
        }
        if (now >= silentAt) {
            QString text = QStringLiteral("no answer from %1 after %2 s")
                               .arg(m_client.serverText())
                               .arg(m_limits.noAnswerMs / 1000.0);
            if (!m_lostSend.isEmpty())
                text += QStringLiteral(" (the last packet could not be sent: %1)").arg(m_lostSend);
            failure = outcome(TftpOutcome::Kind::NoAnswer, text);
            return std::nullopt;
        }
        if (now >= resendAt) {
            m_timer.backOff();
            m_resent = true;
            if (!sendLast(failure))
                return std::nullopt;
            continue;
        }
        auto until = std::min({endAt, silentAt, resendAt});
        if (m_limits.cancel)
            until = std::min(until, now + Cancel_Poll);
        const auto wait = std::chrono::duration_cast<microseconds>(until - now) + microseconds(1);
        const std::optional<UdpDatagram> from = m_opened.port->receive(m_buffer.data(), m_buffer.size(), wait);
        if (!from)
            continue; // the time is looked at again above
        // Only the one server is listened to; anyone else's packets are dropped unanswered.
        if (from->address != m_client.address())
            continue;
        const quint16 port = from->port;
        if (m_transferPort != 0 && port != m_transferPort) {
            stranger(port, m_buffer.constData(), from->size);
            continue;
        }
        std::optional<Packet> packet = parse(m_buffer.constData(), qsizetype(from->size));
        if (m_transferPort == 0)
            m_transferPort = port;
        if (!packet) {
            failure = failed(IllegalOperation, QStringLiteral("the server sent a packet that is not TFTP"));
            return std::nullopt;
        }
        return packet;
    }
}

void Session::awaitStrays() {
    // Each copy starts a transfer about as long after it went out as the first answer took.
    const auto until = std::min(m_lastRequestAt + 2 * m_firstAnswer + m_timer.wait(),
                                Clock::now() + milliseconds(m_limits.noAnswerMs));
    while (m_strays.size() + 1 < size_t(m_requestCopies) && !cancelled()) {
        const auto now = Clock::now();
        if (now >= until)
            return;
        const auto wait = std::chrono::duration_cast<microseconds>(std::min(until, now + Cancel_Poll) - now);
        const std::optional<UdpDatagram> from = m_opened.port->receive(m_buffer.data(), m_buffer.size(), wait);
        if (from && from->address == m_client.address() && from->port != m_transferPort)
            stranger(from->port, m_buffer.constData(), from->size);
    }
}

std::optional<Agreed> Session::settle(const Packet &answer, const Options &asked, TftpOutcome &failure) {
    QString why;
    std::optional<Agreed> agreed = agree(answer.options, asked, why);
    if (!agreed)
        failure = failed(OptionRefused, why);
    return agreed;
}

std::optional<Packet> Session::firstAnswer(Opcode opcode, const QByteArray &fileName, Options &asked,
                                           TftpOutcome &failure) {
    if (!m_opened.port) {
        failure = outcome(TftpOutcome::Kind::Failed, QStringLiteral("cannot open a UDP socket: ") + m_opened.error);
        return std::nullopt;
    }
    const auto askedAt = Clock::now();
    m_lastAnswer = askedAt;
    m_requesting = true;
    m_last = request(opcode, fileName, asked);
    if (!sendLast(failure))
        return std::nullopt;
    std::optional<Packet> p = next(failure);
    // A server may refuse options outright; the request is then made plainly
    // (RFC 2347), once. Each copy of the request with options may bring a
    // refusal of its own: those that come late answer no request of now.
    if (p && p->opcode == Error && p->errorCode == OptionRefused && !asked.empty()) {
        int refusals = 1;
        const int optionCopies = m_requestCopies;
        m_requestCopies = 0; // a refused copy started no transfer
        asked.clear();
        m_transferPort = 0;
        m_last = request(opcode, fileName, asked);
        if (!sendLast(failure))
            return std::nullopt;
        for (;;) {
            p = next(failure);
            if (!p || p->opcode != Error || p->errorCode != OptionRefused || refusals >= optionCopies)
                break;
            ++refusals;
            m_transferPort = 0;
        }
    }
    m_requesting = false;
    if (p) {
        m_firstAnswer = std::chrono::duration_cast<microseconds>(Clock::now() - askedAt);
        m_slowestAnswerUs = qMax<qint64>(m_slowestAnswerUs, m_firstAnswer.count());
    }
    if (p && p->opcode == Error) {
        failure = serverError(*p);
        return std::nullopt;
    }
    // Options answered to a plain request are none the client can hold the server to.
    if (p && p->opcode == OptionAck && asked.empty()) {
        failure = failed(OptionRefused, QStringLiteral("the server answered options to a request without any"));
        return std::nullopt;
    }
    return p;
}

TftpOutcome Session::put(const QByteArray &fileName, qint64 total, const TftpSource &source) {
    Options asked{{"blksize", QByteArray::number(qint64(m_limits.blockSize))}, {"tsize", QByteArray::number(total)}};
    TftpOutcome failure;
    const std::optional<Packet> first = firstAnswer(WriteRequest, fileName, asked, failure);
    if (!first)
        return failure;
    qint64 blockSize = 512;
    if (first->opcode == OptionAck) {
        const std::optional<Agreed> agreed = settle(*first, asked, failure);
        if (!agreed)
            return failure;
        blockSize = agreed->blockSize;
    } else if (first->opcode != Ack || first->block != 0) {
        return failed(IllegalOperation, QStringLiteral("the server answered the write with an unexpected packet"));
    }
    answered();
    report(0, total);
    qint64 confirmed = 0;
    const auto result = [&](TftpOutcome o) {
        o.confirmed = confirmed;
        o.suspect = requestRepeated();
        return o;
    };
    for (quint64 block = 1;; ++block) {
        const qint64 size = qMin(blockSize, total - confirmed);
        m_last = QByteArray(Header_Size + size, Qt::Uninitialized);
        dataHeader(m_last.data(), quint16(block));
        if (source(confirmed, m_last.data() + Header_Size, size) != size) {
            m_sourceFailed = true;
            return result(failed(NotDefined, QStringLiteral("the file being sent could not be read to its end")));
        }
        m_sent = confirmed + size;
        if (!sendLast(failure))
            return result(failure);
        for (;;) {
            const std::optional<Packet> p = next(failure);
            if (!p)
                return result(failure);
            if (p->opcode == Ack && p->block == quint16(block))
                break;
            if (p->opcode == Error)
                return result(serverError(*p));
            // An acknowledgement of an earlier block, or an option answer sent
            // again, is only late: answering it would double every packet from
            // here on. The timer covers a block that was lost.
            if (p->opcode != Ack && p->opcode != OptionAck)
                return result(failed(IllegalOperation, QStringLiteral("the server sent data during a write")));
        }
        answered();
        confirmed += size;
        report(confirmed, total);
        if (size < blockSize) {
            if (requestRepeated())
                awaitStrays();
            return result(outcome(TftpOutcome::Kind::Done));
        }
    }
}

TftpOutcome Session::get(const QByteArray &fileName, const TftpSink &sink) {
    Options asked{{"blksize", QByteArray::number(qint64(m_limits.blockSize))}, {"tsize", "0"}};
    TftpOutcome failure;
    std::optional<Packet> p = firstAnswer(ReadRequest, fileName, asked, failure);
    if (!p)
        return failure;
    qint64 blockSize = 512;
    qint64 total = 0;
    qint64 received = 0;
    const auto result = [&](TftpOutcome o) {
        o.confirmed = received;
        return o;
    };
    if (p->opcode == OptionAck) {
        const std::optional<Agreed> agreed = settle(*p, asked, failure);
        if (!agreed)
            return failure;
        blockSize = agreed->blockSize;
        if (agreed->transferSize > m_limits.maxReceiveBytes)
            return tooLarge();
        total = qMax<qint64>(0, agreed->transferSize);
        answered();
        m_last = ack(0);
        if (!sendLast(failure))
            return failure;
        report(0, total);
        p.reset();
    } else if (p->opcode != Data || p->block != 1) {
        return failed(IllegalOperation, QStringLiteral("the server answered the read with an unexpected packet"));
    }
    for (quint64 block = 1;;) {
        if (!p) {
            p = next(failure);
            if (!p)
                return result(failure);
        }
        if (p->opcode == Data && p->block == quint16(block)) {
            if (p->size > blockSize)
                return result(failed(IllegalOperation, QStringLiteral("the server sent a block larger than agreed")));
            if (received + p->size > m_limits.maxReceiveBytes)
                return result(tooLarge());
            if (!sink(p->data, p->size)) {
                abandon(NotDefined, "transfer stopped by the client");
                return result(outcome(TftpOutcome::Kind::Stopped));
            }
            received += p->size;
            const bool last = p->size < blockSize;
            answered();
            m_last = ack(quint16(block));
            if (!sendLast(failure))
                return result(failure);
            report(received, total);
            if (last)
                return result(outcome(TftpOutcome::Kind::Done));
            ++block;
        } else if (p->opcode == Error) {
            return result(serverError(*p));
        } else if ((p->opcode == Data && p->block == quint16(block - 1)) || p->opcode == OptionAck) {
            // The server did not hear the last acknowledgement and sent its packet again.
            sendTo(m_last, m_transferPort);
        } else if (p->opcode != Data) {
            return result(failed(IllegalOperation, QStringLiteral("the server sent an acknowledgement during a read")));
        }
        p.reset();
    }
}

// A write may be sent again when the server had answered and the line then
// broke down, or when only the last acknowledgement was missing: every byte
// went out and then the line went silent.
bool worthAnotherWrite(const TftpOutcome &o, qint64 size, qint64 sent) {
    return (o.kind == TftpOutcome::Kind::NoAnswer && sent == size) || (o.kind == TftpOutcome::Kind::Failed && sent > 0);
}

// Sleeps up to ms, ending early when the transfer is cancelled.
void pause(int ms, const std::atomic<bool> *cancel) {
    const auto until = Clock::now() + milliseconds(ms);
    while (!cancelledBy(cancel)) {
        const auto now = Clock::now();
        if (now >= until)
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, Cancel_Poll));
    }
}

} // namespace

// The end of a finished read: its socket stays open on a thread of its own for
// a while, and a last block the server sends again, because it missed the
// acknowledgement, is acknowledged again. It ends at its time, when the client
// goes, or when the transfer would be cancelled.
class TftpClient::Linger {
public:
    Linger(OpenedUdpPort opened, quint32 address, quint16 port, QByteArray lastAck, int ms,
           const std::atomic<bool> *cancel)
        : m_opened(std::move(opened)),
          m_thread([this, address, port, lastAck, ms, cancel] { run(address, port, lastAck, ms, cancel); }) {}
    ~Linger() {
        m_stop = true;
        m_thread.join();
    }
    Linger(const Linger &) = delete;
    Linger &operator=(const Linger &) = delete;
    bool over() const { return m_over; }

private:
    // Short slices, so that a client that goes is not held up.
    static constexpr milliseconds Slice{5};
    static constexpr int Max_Answers = 8;

    void run(quint32 address, quint16 port, const QByteArray &lastAck, int ms, const std::atomic<bool> *cancel) {
        QByteArray buffer(Receive_Buffer_Size, Qt::Uninitialized);
        const auto until = Clock::now() + milliseconds(ms);
        const quint16 lastBlock = quint16(quint8(lastAck[2]) << 8 | quint8(lastAck[3]));
        int answers = 0;
        while (!m_stop && !cancelledBy(cancel) && answers < Max_Answers) {
            const auto now = Clock::now();
            if (now >= until)
                break;
            const auto wait = std::chrono::duration_cast<microseconds>(std::min<Clock::duration>(until - now, Slice));
            const std::optional<UdpDatagram> from = m_opened.port->receive(buffer.data(), buffer.size(), wait);
            if (!from || from->address != address || from->port != port)
                continue;
            const std::optional<Packet> p = parse(buffer.constData(), qsizetype(from->size));
            if (p && p->opcode == Data && p->block == lastBlock) {
                m_opened.port->send(lastAck.constData(), lastAck.size(), address, port);
                ++answers;
            }
        }
        m_over = true;
    }

    OpenedUdpPort m_opened;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_over{false};
    std::thread m_thread; // last, so that it starts when the rest is ready
};

QString printableServerText(const QByteArray &text) {
    constexpr qsizetype Max_Chars = 200;
    QString printable;
    for (char c : text.left(Max_Chars))
        printable.append(c >= ' ' && c <= '~' ? QChar::fromLatin1(c) : QChar(u'?'));
    return printable;
}

TftpClient::TftpClient(quint32 address, quint16 port) : TftpClient(address, port, Limits{}) {}

TftpClient::TftpClient(quint32 address, quint16 port, const Limits &limits)
    : TftpClient(address, port, limits, [] { return openUdpPort(); }) {}

TftpClient::TftpClient(quint32 address, quint16 port, const Limits &limits, UdpPortFactory openPort)
    : m_address(address), m_port(port), m_limits(limits), m_openPort(std::move(openPort)) {}

TftpClient::~TftpClient() = default;

TftpClient::TftpClient(TftpClient &&) noexcept = default;

void TftpClient::endFinishedLingers() {
    std::erase_if(m_lingers, [](const std::unique_ptr<Linger> &l) { return l->over(); });
}

QString TftpClient::serverText() const {
    return QStringLiteral("%1.%2.%3.%4:%5")
        .arg(m_address >> 24)
        .arg((m_address >> 16) & 0xff)
        .arg((m_address >> 8) & 0xff)
        .arg(m_address & 0xff)
        .arg(m_port);
}

namespace {

// The name as the request carries it; a zero byte would end it early.
std::optional<QByteArray> requestName(const QString &remoteName) {
    const QByteArray name = remoteName.toUtf8();
    if (name.isEmpty() || name.contains('\0'))
        return std::nullopt;
    return name;
}

} // namespace

TftpOutcome ITftp::put(const QString &remoteName, const QByteArray &data, const TftpProgress &progress) {
    const TftpSource source = [&data](qint64 offset, char *into, qint64 max) {
        const qint64 n = qBound<qint64>(0, data.size() - offset, max);
        std::memcpy(into, data.constData() + offset, size_t(n));
        return n;
    };
    return put(remoteName, data.size(), source, progress);
}

TftpOutcome TftpClient::put(const QString &remoteName, qint64 size, const TftpSource &source,
                            const TftpProgress &progress) {
    const std::optional<QByteArray> name = requestName(remoteName);
    if (!name)
        return outcome(TftpOutcome::Kind::Failed, QStringLiteral("no file name to ask the server for"));
    endFinishedLingers();
    const auto start = Clock::now();
    const auto msLeft = [&] {
        return m_limits.totalMs - int(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
    };
    qint64 best = 0;
    bool suspect = false;
    for (int attempt = 1;; ++attempt) {
        // A new write request may already make a converter start over: none once cancelled.
        if (cancelledBy(m_limits.cancel)) {
            TftpOutcome o = cancelledOutcome();
            o.confirmed = best;
            o.suspect = suspect;
            return o;
        }
        Session session(*this, m_openPort(), msLeft(), progress, m_slowestAnswerUs);
        TftpOutcome o = session.put(*name, size, source);
        best = qMax(best, o.confirmed);
        suspect = suspect || o.suspect;
        o.suspect = suspect;
        // A second transfer of the server's answered a copy of the request: a
        // server that empties the file it opens has cut this one.
        const bool cut = o.ok() && session.requestRepeated() && session.strays() > 0;
        if (cut) {
            o = outcome(TftpOutcome::Kind::Failed,
                        QStringLiteral("the server started a second transfer for the request sent again, which may "
                                       "have emptied the file"));
            o.suspect = true;
        }
        const bool again = cut || worthAnotherWrite(o, size, session.sent());
        // Another try only where it could still outlast a silence after its pause.
        if (o.ok() || session.sourceFailed() || attempt >= m_limits.writeAttempts ||
            msLeft() <= m_limits.noAnswerMs + m_limits.retryPauseMs || !again) {
            // What the best attempt got through tells more than the last one's start.
            if (!o.ok())
                o.confirmed = best;
            return o;
        }
        pause(m_limits.retryPauseMs, m_limits.cancel);
    }
}

TftpOutcome TftpClient::get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) {
    const std::optional<QByteArray> name = requestName(remoteName);
    if (!name)
        return outcome(TftpOutcome::Kind::Failed, QStringLiteral("no file name to ask the server for"));
    endFinishedLingers();
    if (cancelledBy(m_limits.cancel))
        return cancelledOutcome();
    Session session(*this, m_openPort(), m_limits.totalMs, progress, m_slowestAnswerUs);
    const TftpOutcome o = session.get(*name, sink);
    if (o.ok() && m_limits.lingerMs > 0) {
        const QByteArray lastAck = session.last();
        const quint16 port = session.transferPort();
        m_lingers.push_back(
            std::make_unique<Linger>(session.takePort(), m_address, port, lastAck, m_limits.lingerMs, m_limits.cancel));
    }
    return o;
}
