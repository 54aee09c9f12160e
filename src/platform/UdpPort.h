#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What became of a datagram handed to the system.
struct UdpSendResult {
    enum class Kind {
        Sent, // the system took it
        // The system could not take it now, or a filter or a route on the way
        // refused it: as good as lost on the wire; text says why.
        Transient,
        Failed, // the system refused it for good (a fault of the socket or of the datagram); text says why
    };
    Kind kind = Kind::Sent;
    QString text;
};

// A datagram taken: its size in the caller's buffer and who sent it. Addresses
// are numeric IPv4 addresses, the first octet in the highest byte.
struct UdpDatagram {
    qint64 size = 0;
    quint32 address = 0;
    quint16 port = 0;
};

// One IPv4 UDP socket that never blocks longer than it is told.
class UdpPort {
public:
    virtual ~UdpPort() = default;
    virtual UdpSendResult send(const char *data, qint64 size, quint32 address, quint16 port) = 0;
    // Waits up to wait for the next datagram and takes it into into, cut to
    // capacity bytes. Nothing when none came in time, or when the wait ended
    // early for a reason that says no more than silence would (a signal, an
    // earlier datagram's error report): the caller looks at its clock again.
    virtual std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) = 0;
    // The port the socket is bound to, 0 while the system has not chosen one.
    virtual quint16 localPort() const = 0;
};

// An open port, or nothing with the system's reason.
struct OpenedUdpPort {
    std::unique_ptr<UdpPort> port;
    QString error;
};

// A UDP socket of this system, bound to address:port when either is given
// (port 0: one the system picks), else to any address and a port chosen when
// it first sends.
OpenedUdpPort openUdpPort(quint32 address = 0, quint16 port = 0);

// How a protocol gets its sockets, so that a test can hand it scripted ones.
using UdpPortFactory = std::function<OpenedUdpPort()>;
