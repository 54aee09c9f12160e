// ICMP echo on POSIX: an ICMP datagram socket where the system allows one
// unprivileged, else a raw socket; poll for the reply up to the time limit.
#include "platform/IcmpPinger.h"

#include "platform/posix/OwnedFd.h"
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Sets datagram to the type of socket tried last, which decides later where the identifier comes
// from and how replies are matched.
int openSocket(IcmpPinger::SocketKind kind, bool &datagram) {
    using Kind = IcmpPinger::SocketKind;
    if (kind != Kind::Raw) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        // Datagram returns even a failure, leaving errno for the caller; any other kind but Raw
        // goes on to try a raw socket.
        if (fd >= 0 || kind == Kind::Datagram) {
            datagram = true;
            return fd;
        }
    }
    datagram = false;
    return ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
}

quint32 tickCount() {
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// poll() takes a negative timeout as no limit, so a passed deadline must give 0. Part milliseconds
// are dropped: 1.9 ms left gives 1.
int remainingMs(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return left > 0 ? int(left) : 0;
}

} // namespace

EchoResult IcmpPinger::echo(const QString &address, int timeoutMs) {
    const std::optional<quint32> target = parseAddress(address);
    if (!target)
        return EchoResult::CannotSend;
    bool datagram = false;
    const OwnedFd socket(openSocket(m_kind, datagram));
    if (socket.fd() < 0)
        return (errno == EPERM || errno == EACCES) ? EchoResult::NotPermitted : EchoResult::CannotSend;

    // Fixed once, so signals and foreign packets cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = *target;
    // The process id keeps only its low 16 bits: 70000 gives 4464.
    Expected expected{*target, quint16(::getpid()), ++m_sequence};
    const QByteArray packet = echoRequest(expected.identifier, expected.sequence, echoData(tickCount(), address));
    if (::sendto(socket.fd(), packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to) != packet.size())
        return EchoResult::CannotSend;
    if (datagram) {
        // The kernel puts the socket's own identifier into datagram echoes.
        sockaddr_in local{};
        // Asked only after the send, since an unbound socket gets its identifier there.
        socklen_t length = sizeof local;
        if (::getsockname(socket.fd(), reinterpret_cast<sockaddr *>(&local), &length) != 0)
            return EchoResult::NoReply;
        expected.identifier = qFromBigEndian(local.sin_port);
    }

    // An IPv4 packet has at most 65535 bytes, so none is cut short.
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
        // poll() can announce a packet that is then dropped, for a bad checksum for instance; a
        // blocking read could outlast the deadline.
        const ssize_t n = ::recvfrom(socket.fd(), bytes, size_t(buffer.size()), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (n < 0)
            return EchoResult::NoReply;
        // A raw socket also sees ICMP meant for other programs; what does not match is dropped and
        // the loop waits out the time left. The view shares the buffer, which the next recvfrom()
        // overwrites.
        if (const auto data =
                matchReply(QByteArray::fromRawData(buffer.constData(), n), datagram, expected, from.sin_addr.s_addr)) {
            m_lastReplyData = *data;
            return EchoResult::Reply;
        }
    }
}
