#include "platform/UdpPort.h"

#include "platform/posix/OwnedFd.h"
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

sockaddr_in socketAddress(quint32 address, quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

// A send the system could not take now, or that a packet filter (EPERM, EACCES)
// or a route that is down for the moment refused: a line that may come back, so
// the sender's resends go on.
bool lostOnTheWay(int error) {
    switch (error) {
    case EAGAIN: // EWOULDBLOCK too, the same number on every system this builds for
    case ENOBUFS:
    case EINTR:
    case EPERM:
    case EACCES:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
        return true;
    default:
        return false;
    }
}

class PosixUdpPort : public UdpPort {
public:
    explicit PosixUdpPort(int fd) : m_socket(fd) {}

    UdpSendResult send(const char *data, qint64 size, quint32 address, quint16 port) override {
        const sockaddr_in to = socketAddress(address, port);
        if (::sendto(m_socket.fd(), data, size_t(size), MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&to),
                     sizeof to) >= 0)
            return {UdpSendResult::Kind::Sent, QString()};
        const int refused = errno;
        return {lostOnTheWay(refused) ? UdpSendResult::Kind::Transient : UdpSendResult::Kind::Failed,
                systemText(refused)};
    }

    std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) override {
        const qint64 us = qMax<qint64>(0, wait.count());
        const timespec timeout{time_t(us / 1000000), long(us % 1000000) * 1000};
        pollfd p{m_socket.fd(), POLLIN, 0};
        if (::ppoll(&p, 1, &timeout, nullptr) <= 0)
            return std::nullopt; // EINTR as a timeout: the caller looks at its clock
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t n = ::recvfrom(m_socket.fd(), into, size_t(capacity), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (n < 0) {
            // A pending socket error wakes the wait until it is taken.
            int pending = 0;
            socklen_t pendingSize = sizeof pending;
            ::getsockopt(m_socket.fd(), SOL_SOCKET, SO_ERROR, &pending, &pendingSize);
            return std::nullopt;
        }
        if (fromSize != sizeof from || from.sin_family != AF_INET)
            return std::nullopt;
        return UdpDatagram{qint64(n), ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    }

    quint16 localPort() const override {
        sockaddr_in a{};
        socklen_t size = sizeof a;
        if (::getsockname(m_socket.fd(), reinterpret_cast<sockaddr *>(&a), &size) != 0 || a.sin_family != AF_INET)
            return 0;
        return ntohs(a.sin_port);
    }

private:
    OwnedFd m_socket;
};

} // namespace

OpenedUdpPort openUdpPort(quint32 address, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return {nullptr, systemText(errno)};
    auto opened = std::make_unique<PosixUdpPort>(fd);
    if (address != 0 || port != 0) {
        const sockaddr_in a = socketAddress(address, port);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0)
            return {nullptr, systemText(errno)};
    }
    return {std::move(opened), QString()};
}
