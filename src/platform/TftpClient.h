#pragma once

#include "platform/UdpPort.h"
#include <QByteArray>
#include <QString>
#include <functional>

// How one TFTP transfer ended.
struct TftpOutcome {
    enum class Kind {
        Done,        // every byte went through
        NoAnswer,    // the server stayed silent for the no-answer limit
        ServerError, // the server refused with a TFTP error; text holds its words
        Stopped,     // the receiver asked to stop (for example at a difference)
        Failed,      // anything else; text says what
    };
    Kind kind = Kind::Failed;
    QString text;
    // Bytes the server had acknowledged (a write) or that had arrived (a read)
    // when the transfer ended; a write counts its last unacknowledged block out.
    qint64 confirmed = 0;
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
// the measured round trip allows (at least resendMinMs, backing off to
// resendMaxMs), never because an acknowledgement came twice, so a duplicating
// line cannot multiply the traffic. Where a write breaks down after the server
// had answered, or only its last acknowledgement was missing, the whole write is
// sent again. Only the one server given is ever addressed, and only its packets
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
    };

    TftpClient(quint32 address, quint16 port);
    TftpClient(quint32 address, quint16 port, const Limits &limits);
    // Over the sockets openPort gives, one for each transfer.
    TftpClient(quint32 address, quint16 port, const Limits &limits, UdpPortFactory openPort);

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
    quint32 m_address;
    quint16 m_port;
    Limits m_limits;
    UdpPortFactory m_openPort;
};
