#include "platform/IcmpPinger.h"

#include "platform/posix/OwnedFd.h"
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint8 kEchoReply = 0;
constexpr quint8 kEchoRequest = 8;
constexpr int kHeaderSize = 8;

int openSocket(IcmpPinger::SocketKind kind, bool &datagram) {
    using Kind = IcmpPinger::SocketKind;
    if (kind != Kind::Raw) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (fd >= 0 || kind == Kind::Datagram) {
            datagram = true;
            return fd;
        }
    }
    datagram = false;
    return ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
}

quint16 internetChecksum(const QByteArray &bytes) {
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i + 1 < n; i += 2)
        sum += quint32(p[i]) << 8 | p[i + 1];
    if (n % 2)
        sum += quint32(p[n - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

quint32 tickCount() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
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
    qToBigEndian(internetChecksum(packet), packet.data() + 2);
    return packet;
}

EchoResult IcmpPinger::echo(const QString &address, int timeoutMs) {
    const std::optional<quint32> target = parseAddress(address);
    if (!target)
        return EchoResult::CannotSend;
    bool datagram = false;
    const OwnedFd socket(openSocket(m_kind, datagram));
    if (socket.fd() < 0)
        return (errno == EPERM || errno == EACCES) ? EchoResult::NotPermitted : EchoResult::CannotSend;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = *target;
    Expected expected{*target, quint16(::getpid()), ++m_sequence};
    const QByteArray packet = echoRequest(expected.identifier, expected.sequence, echoData(tickCount(), address));
    if (::sendto(socket.fd(), packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to) != packet.size())
        return EchoResult::CannotSend;
    if (datagram) {
        // The kernel puts the socket's own identifier into datagram echoes.
        sockaddr_in local{};
        socklen_t length = sizeof local;
        if (::getsockname(socket.fd(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return EchoResult::NoReply;
        expected.identifier = qFromBigEndian(local.sin_port);
    }

    QByteArray buffer(65536, '\0');
    auto *bytes = reinterpret_cast<uchar *>(buffer.data());
    for (;;) {
        pollfd p{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&p, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return EchoResult::NoReply;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(socket.fd(), bytes, size_t(buffer.size()), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n < 0)
            return EchoResult::NoReply;
        if (const auto data =
                matchReply(QByteArray::fromRawData(buffer.constData(), n), datagram, expected, from.sin_addr.s_addr)) {
            m_lastReplyData = *data;
            return EchoResult::Reply;
        }
    }
}
