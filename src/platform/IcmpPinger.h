#pragma once

#include "base/Services.h"

#include <QByteArray>
#include <QString>
#include <optional>

// ICMP echo over IPv4. Only numeric dotted addresses are accepted, so no name is
// ever looked up. The request and the rules for its reply are shared; the
// system part lives in platform/<system>/IcmpPinger.cpp. POSIX: an unprivileged
// ICMP datagram socket where the system allows one, else a raw socket; when it
// allows neither the result is NotPermitted, whatever the address. Windows: the
// system's ICMP service (IcmpSendEcho2), which needs no administrator rights;
// the socket kind does not apply there.
class IcmpPinger : public IPinger {
public:
    enum class SocketKind { Automatic, Datagram, Raw };

    static constexpr int Text_Area_Size = 1024;
    static constexpr int Data_Size = 4 + Text_Area_Size;

    explicit IcmpPinger(SocketKind kind = SocketKind::Automatic);

    EchoResult echo(const QString &address, int timeoutMs) override;

    // The data of the last echo reply that matched its request; empty before one.
    QByteArray lastReplyData() const { return m_lastReplyData; }

    // Four dot-separated decimal parts from 0 to 255; the address in network byte order.
    static std::optional<quint32> parseAddress(const QString &address);
    // Echo data: a 4-byte little-endian time stamp, then the address text in 8-bit
    // characters, zero-filled to Text_Area_Size bytes.
    static QByteArray echoData(quint32 timeStamp, const QString &address);
    // A whole echo request with its checksum.
    static QByteArray echoRequest(quint16 identifier, quint16 sequence, const QByteArray &data);

    // What an echo request expects of its reply.
    struct Expected {
        quint32 address; // network order
        quint16 identifier;
        quint16 sequence;
    };
    // The data of a packet received from the address from (network order) when it is
    // the echo reply to the expected request; raw sockets deliver the IP header too.
    static std::optional<QByteArray> matchReply(const QByteArray &packet, bool datagram, const Expected &e,
                                                quint32 from);

private:
    SocketKind m_kind;
    quint16 m_sequence = 0;
    QByteArray m_lastReplyData;
};
