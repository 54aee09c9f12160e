/*
 * Builds ICMP echo requests and recognises their replies purely as bytes in memory. echoData()
 * makes the payload, echoRequest() puts the header in front of it, and matchReply() checks sender,
 * type, code, identifier and sequence before it returns the payload.
 */
#include "platform/IcmpPinger.h"

#include <QStringList>
#include <QtEndian>

namespace {

constexpr quint8 kEchoReply = 0;
constexpr quint8 kEchoRequest = 8;
constexpr int kHeaderSize = 8;

quint16 internetChecksum(const QByteArray &bytes) {
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i + 1 < n; i += 2)
        sum += quint32(p[i]) << 8 | p[i + 1];
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (n % 2)
        sum += quint32(p[n - 1]) << 8;
    // Adding the carry back can carry again: 0x1FFFF becomes 0x10000, then 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

} // namespace

std::optional<QByteArray> IcmpPinger::matchReply(const QByteArray &packet, bool datagram, const Expected &e,
                                                 quint32 from) {
    if (from != e.address)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(packet.constData());
    const qsizetype size = packet.size();
    qsizetype offset = 0;
    if (!datagram) {
        if (size < 20)
            return std::nullopt;
        // The low four bits give the IP header's length in 32-bit words: 0x45 means 5, so the ICMP
        // part starts at byte 20.
        offset = (bytes[0] & 0x0F) * 4;
    }
    if (size < offset + kHeaderSize)
        return std::nullopt;
    const uchar *icmp = bytes + offset;
    if (icmp[0] != kEchoReply || icmp[1] != 0 || qFromBigEndian<quint16>(icmp + 4) != e.identifier ||
        qFromBigEndian<quint16>(icmp + 6) != e.sequence)
        return std::nullopt;
    // A deep copy: the packet may only borrow the receive buffer.
    return QByteArray(reinterpret_cast<const char *>(icmp + kHeaderSize), size - offset - kHeaderSize);
}

IcmpPinger::IcmpPinger(SocketKind kind) : m_kind(kind) {}

std::optional<quint32> IcmpPinger::parseAddress(const QString &address) {
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    quint32 host = 0;
    for (const QString &part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        int value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
            // Tested after each digit, so a long run of digits cannot overflow value.
            if (value > 255)
                return std::nullopt;
        }
        host = host << 8 | quint32(value);
    }
    return qToBigEndian(host);
}

QByteArray IcmpPinger::echoData(quint32 timeStamp, const QString &address) {
    QByteArray data(Data_Size, '\0');
    qToLittleEndian(timeStamp, data.data());
    // Cut to the area's size so that the replacement overwrites zeros and the data keeps its fixed
    // length.
    const QByteArray text = address.toLatin1().left(Text_Area_Size);
    data.replace(4, text.size(), text);
    return data;
}

QByteArray IcmpPinger::echoRequest(quint16 identifier, quint16 sequence, const QByteArray &data) {
    QByteArray packet(kHeaderSize, '\0');
    packet[0] = char(kEchoRequest);
    qToBigEndian(identifier, packet.data() + 4);
    qToBigEndian(sequence, packet.data() + 6);
    packet += data;
    // Comes last: the sum covers header and data while its own field is still zero.
    qToBigEndian(internetChecksum(packet), packet.data() + 2);
    return packet;
}
