#pragma once

#include "platform/UdpPort.h"
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// How one TFTP transfer ended.
struct TftpOutcome {
    enum class Kind {
        Done,        // every byte went through
        NoAnswer,    // the server stayed silent for the no-answer limit
        ServerError, // the server refused with a TFTP error; text holds its words
        Stopped,     // the receiver asked to stop (for example at a difference)
        Failed,      // anything else; text says what
        Cancelled,   // the caller cancelled it; the server was told
    };
    Kind kind = Kind::Failed;
    QString text;
    // Bytes the server had acknowledged (a write) or that had arrived (a read)
    // when the transfer ended; a write counts its last unacknowledged block out.
    qint64 confirmed = 0;
    // A write whose request went out more than once: the server may have
    // started a second transfer for a copy, and a server that empties a file
    // when it opens it for writing may have cut what the first one wrote. Read
    // the file back before trusting it.
    bool suspect = false;
    bool ok() const { return kind == Kind::Done; }
};

// Bytes moved so far and the bytes expected (0 when not known yet).
using TftpProgress = std::function<void(qint64 done, qint64 total)>;
// Takes the next received piece; false stops the transfer.
using TftpSink = std::function<bool(const char *data, qint64 size)>;
// Puts up to max bytes of what is being sent, from offset on, into into; gives
// the count, fewer than max only at the end, or -1 when they cannot be had.
using TftpSource = std::function<qint64(qint64 offset, char *into, qint64 max)>;

// The words of a server's TFTP error, which go to a window and a terminal: only
// printable ASCII (others become '?'), and not more than 200 characters.
QString printableServerText(const QByteArray &text);

// Whole-file TFTP transfers to one server, so that the updater's steps can run
// against a stand-in.
class ITftp {
public:
    virtual ~ITftp() = default;
    // Sends the size bytes the source gives, read as they go out.
    virtual TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                            const TftpProgress &progress) = 0;
    virtual TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) = 0;
    // Sends bytes held in memory.
    TftpOutcome put(const QString &remoteName, const QByteArray &data, const TftpProgress &progress);
};

// TFTP (RFC 1350) over a UDP socket of its own for each transfer, octet mode,
// asking for a larger block (RFC 2348) and announcing the size (RFC 2349); a
// server that declines gets 512-byte blocks. A packet is sent again when its answer is later than
// the measured round trip allows (at least resendMinMs, doubling after each
// silence up to resendMaxMs), never because an acknowledgement came twice, so a
// duplicating line cannot multiply the traffic. A request waits longer, since a
// server opens a file for it: resendMaxMs or twice the slowest answer so far,
// doubling. A send that the system, a packet filter or a route refuses for the
// moment is a lost packet: the resends go on until the silence limit. Where a
// write breaks down after the server had answered, or only its last
// acknowledgement was missing, or a second transfer answered a request sent
// twice, the whole write is sent again after a pause. Only the one server given is ever addressed, and only its packets
// are taken; the address is a numeric IPv4 address (its first octet in the
// highest byte), so no name is looked up and no text form of it is reinterpreted.
class TftpClient : public ITftp {
public:
    struct Limits {
        int noAnswerMs = 5000;            // silence that fails a transfer
        int totalMs = 30000;              // four transfers end within 120 s, well inside the configurator's 150 s wait
        long blockSize = 1428;            // fits one Ethernet frame with IP and UDP headers
        qint64 maxReceiveBytes = 1 << 26; // a server that never stops sending is cut off
        // A write that broke down on the wire after the server had answered is sent
        // again from the start, up to this many transfers in all, within totalMs.
        int writeAttempts = 3;
        int resendMinMs = 20;   // a converter on the same segment answers well within this
        int resendMaxMs = 1000; // and a busy one within this
        // A whole write sent again waits this long first, so that a moment's
        // outage of the line or the server is over.
        int retryPauseMs = 500;
        // After the last acknowledgement of a read, a last block the server sends
        // again (it missed the acknowledgement) is answered for this long, in the
        // background while the client lives, so that the server records a whole read.
        int lingerMs = 2000;
        // Set from any thread to end the running transfer: the server is told and
        // the transfer returns Cancelled within about a tenth of a second.
        const std::atomic<bool> *cancel = nullptr;
    };

    TftpClient(quint32 address, quint16 port);
    TftpClient(quint32 address, quint16 port, const Limits &limits);
    // Over the sockets openPort gives, one for each transfer.
    TftpClient(quint32 address, quint16 port, const Limits &limits, UdpPortFactory openPort);
    ~TftpClient() override;
    TftpClient(TftpClient &&) noexcept;
    TftpClient &operator=(TftpClient &&) = delete;

    using ITftp::put;
    TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                    const TftpProgress &progress) override;
    TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) override;

    // The server's address as "a.b.c.d:port", for messages.
    QString serverText() const;
    const Limits &limits() const { return m_limits; }
    quint32 address() const { return m_address; }
    quint16 port() const { return m_port; }

private:
    // One read's end, answered in the background (see Limits::lingerMs).
    class Linger;
    // Ends the lingers that are over; the rest end with the client.
    void endFinishedLingers();

    quint32 m_address;
    quint16 m_port;
    Limits m_limits;
    UdpPortFactory m_openPort;
    // The longest a server took to answer a request so far: later requests wait
    // at least twice this long before they are sent again, so that a slow server
    // is not asked twice.
    qint64 m_slowestAnswerUs = 0;
    std::vector<std::unique_ptr<Linger>> m_lingers;
};
