/*
 * Serves prepared bytes over a real socket from a thread of its own. The constructor binds and
 * listens before the thread starts, so the port is known and clients can connect as soon as the
 * object exists. The thread takes one client at a time, stores the request head under the mutex
 * and then sends the reply or holds the connection. The loops poll the stop flag; the destructor
 * sets it, joins the thread and then closes the listening socket.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLifetime = std::chrono::seconds(20);
constexpr int kStepMs = 20;

// Waits at most one step of 20 ms, so the loops soon see the stop flag again. A hang-up or error
// also counts as readable, which lets the following call report it.
bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, kStepMs) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QByteArray reply, Mode mode) : m_reply(std::move(reply)), m_mode(mode) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        // m_socket stays -1 here, so isListening() reports the failure and no thread runs.
        return;
    }
    m_socket = fd;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(m_socket);
}

QString LoopbackHttpServer::site() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QByteArray LoopbackHttpServer::request() const {
    const std::lock_guard lock(m_mutex);
    return m_request;
}

// Non-empty extraHeaders must end with their own line break, as the empty line that closes the
// head follows directly.
QByteArray LoopbackHttpServer::reply(int status, const QByteArray &body, const QByteArray &extraHeaders) {
    return "HTTP/1.0 " + QByteArray::number(status) +
           " Status\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

void LoopbackHttpServer::serve() {
    const auto deadline = Clock::now() + kLifetime;
    while (!m_stop && Clock::now() < deadline) {
        if (!readable(m_socket))
            continue;
        const int client = ::accept(m_socket, nullptr, nullptr);
        if (client < 0)
            continue;
        ++m_connections;
        handle(client);
        ::close(client);
    }
}

void LoopbackHttpServer::handle(int client) {
    // A client that stops reading must not hold the sender for ever.
    const timeval sendLimit{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    const auto deadline = Clock::now() + kLifetime;
    QByteArray head;
    while (!m_stop && Clock::now() < deadline && !head.contains("\r\n\r\n")) {
        if (!readable(client))
            continue;
        char buffer[1024];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        head.append(buffer, n);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_request = head;
    }
    if (m_mode == Mode::NeverAnswer) {
        // Ends early when the client hangs up or sends more bytes.
        while (!m_stop && Clock::now() < deadline && !readable(client)) {
        }
        return;
    }
    qsizetype sent = 0;
    while (sent < m_reply.size() && !m_stop && Clock::now() < deadline) {
        // The client may hang up early (size cap); that must not raise SIGPIPE here.
        const ssize_t n = ::send(client, m_reply.constData() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
}
