#include "platform/UdpPort.h"

#include "platform/windows/WindowsText.h"

#include <climits>
#include <winsock2.h>

// After winsock2.h, which they need first.
#include <mswsock.h>
#include <windows.h>

namespace {

QString systemText(int error) {
    return windowsErrorText(DWORD(error));
}

// Winsock is started once for the process, on first use (the run-time makes
// the first use of a local static thread-safe), and left running until the
// process ends, since sockets may be open on any thread until then.
int winsockStartError() {
    static const int error = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data);
    }();
    return error;
}

sockaddr_in socketAddress(quint32 address, quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

// A send the system could not take now, or that a route down for the moment
// refused: a line that may come back, so the sender's resends go on.
// WSAECONNRESET is an earlier datagram's port-unreachable, not this one's fate.
bool lostOnTheWay(int error) {
    switch (error) {
    case WSAEWOULDBLOCK:
    case WSAENOBUFS:
    case WSAEINTR:
    case WSAECONNRESET:
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
    case WSAENETDOWN:
        return true;
    default:
        return false;
    }
}

class WindowsUdpPort : public UdpPort {
public:
    explicit WindowsUdpPort(SOCKET s) : m_socket(s) {}
    ~WindowsUdpPort() override { ::closesocket(m_socket); }
    WindowsUdpPort(const WindowsUdpPort &) = delete;
    WindowsUdpPort &operator=(const WindowsUdpPort &) = delete;

    UdpSendResult send(const char *data, qint64 size, quint32 address, quint16 port) override {
        const sockaddr_in to = socketAddress(address, port);
        if (::sendto(m_socket, data, int(size), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) != SOCKET_ERROR)
            return {UdpSendResult::Kind::Sent, QString()};
        const int refused = ::WSAGetLastError();
        return {lostOnTheWay(refused) ? UdpSendResult::Kind::Transient : UdpSendResult::Kind::Failed,
                systemText(refused)};
    }

    std::optional<UdpDatagram> receive(char *into, qint64 capacity, std::chrono::microseconds wait) override {
        // Whole milliseconds, rounded up, so that a wait never ends before its time.
        const qint64 ms = (qMax<qint64>(0, wait.count()) + 999) / 1000;
        WSAPOLLFD p{m_socket, POLLRDNORM, 0};
        if (::WSAPoll(&p, 1, int(qMin<qint64>(ms, INT_MAX))) <= 0)
            return std::nullopt;
        sockaddr_in from{};
        int fromSize = sizeof from;
        const int n = ::recvfrom(m_socket, into, int(qMin<qint64>(capacity, INT_MAX)), 0,
                                 reinterpret_cast<sockaddr *>(&from), &fromSize);
        qint64 size = n;
        if (n == SOCKET_ERROR) {
            // A datagram larger than the buffer is taken cut, as elsewhere;
            // anything else (an earlier port-unreachable among them) is silence.
            if (::WSAGetLastError() != WSAEMSGSIZE)
                return std::nullopt;
            size = capacity;
        }
        if (fromSize != sizeof from || from.sin_family != AF_INET)
            return std::nullopt;
        return UdpDatagram{size, ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    }

    quint16 localPort() const override {
        sockaddr_in a{};
        int size = sizeof a;
        if (::getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &size) != 0 || a.sin_family != AF_INET)
            return 0;
        return ntohs(a.sin_port);
    }

private:
    SOCKET m_socket;
};

} // namespace

OpenedUdpPort openUdpPort(quint32 address, quint16 port) {
    if (const int error = winsockStartError(); error != 0)
        return {nullptr, systemText(error)};
    const SOCKET s = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return {nullptr, systemText(::WSAGetLastError())};
    auto opened = std::make_unique<WindowsUdpPort>(s);
    u_long nonBlocking = 1;
    if (::ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
        return {nullptr, systemText(::WSAGetLastError())};
    // Otherwise an ICMP port-unreachable for one datagram fails the next
    // receive; where the system cannot be told, the receive takes it as silence.
    BOOL reportReset = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned, nullptr, nullptr);
    // Bound at once, also where no address is given: a receive on a socket
    // that has not sent yet fails here, where elsewhere it only waits.
    const sockaddr_in a = socketAddress(address, port);
    if (::bind(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0)
        return {nullptr, systemText(::WSAGetLastError())};
    return {std::move(opened), QString()};
}
