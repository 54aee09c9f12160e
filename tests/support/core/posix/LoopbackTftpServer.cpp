// in.tftpd started by the test itself, and UDP ports over POSIX sockets.
#include "LoopbackTftpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; start() passes it on so that the server gets the
// test's environment.
extern char **environ;

namespace {

constexpr QFile::Permissions All_May_Read_Write =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;

sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A UDP socket bound to 127.0.0.1:port (0: any free port), or -1.
int boundSocket(quint16 port) {
    // Close-on-exec keeps a server spawned meanwhile from inheriting the socket, which would hold
    // the port after the close here.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    const sockaddr_in a = loopback(port);
    if (::bind(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Tells which port the kernel chose after a bind to port 0.
quint16 portOf(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    return ntohs(a.sin_port);
}

} // namespace

// The socket is closed before the return, so another process can take the port before the caller
// binds it. 0 means that no socket could be bound.
quint16 freeUdpPort() {
    const int s = boundSocket(0);
    const quint16 port = s < 0 ? 0 : portOf(s);
    if (s >= 0)
        ::close(s);
    return port;
}

bool udpPortListed(quint16 port, bool anyAddress) {
    // Read from the kernel's table rather than by binding, which could steal the
    // port from a server that is just starting.
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local =
        (anyAddress ? "00000000:" : "0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    // The blanks on both sides make the whole column match. A socket bound to every address is
    // found only with anyAddress.
    return table.readAll().contains(" " + local + " ");
}

void LoopbackTftpServer::start(quint16 port, bool onlyLoopbackExists, const QStringList &moreOptions) {
    const QString server = QStandardPaths::findExecutable(QStringLiteral("in.tftpd"), {"/usr/sbin", "/sbin"});
    if (server.isEmpty()) {
        m_error = QStringLiteral("in.tftpd is not installed; scripts/deps --test installs tftpd-hpa");
        return;
    }
    if (::geteuid() != 0) {
        // It changes its groups and user for every transfer and ends when it cannot.
        m_error = QStringLiteral("in.tftpd runs only as root; run these tests as root");
        return;
    }
    // The server drops to an unprivileged user, which must create files here.
    QFile::setPermissions(m_rootPath, All_May_Read_Write | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    m_port = port != 0 ? port : freeUdpPort();
    const QByteArray listen = (onlyLoopbackExists ? ":" : "127.0.0.1:") + QByteArray::number(m_port);
    // -L keeps the server in the foreground, so the id from posix_spawn stays its own and kill()
    // and the destructor can use it.
    std::vector<QByteArray> args = {QFile::encodeName(server), "-L", "-a", listen, "-c", "-p"};
    for (const QString &option : moreOptions)
        args.push_back(option.toLocal8Bit());
    args.push_back("-s");
    args.push_back(QFile::encodeName(m_rootPath));
    // These pointers lead into the buffers of args, so args must stay unchanged and alive until
    // the spawn; the null pointer ends the list.
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be the full path found above. It returns
    // an error number instead of setting errno.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        m_error = QStringLiteral("in.tftpd could not be started");
        return;
    }
    m_pid = pid;
    // At most 200 waits of 10 ms, 2 s in all. After a timeout m_pid stays set beside the error, so
    // running() is still true and the destructor still stops the process.
    for (int i = 0; i < 200 && !udpPortListed(m_port, onlyLoopbackExists); ++i)
        QThread::msleep(10);
    if (!udpPortListed(m_port, onlyLoopbackExists))
        m_error = QStringLiteral("in.tftpd did not listen on port %1 within 2 s").arg(m_port);
}

void LoopbackTftpServer::kill() {
    if (m_pid <= 0)
        return;
    // in.tftpd runs each transfer in a child of its own; they go first, found by parent id.
    for (const QFileInfo &entry : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(entry.filePath() + QStringLiteral("/stat"));
        bool isNumber = false;
        const qint64 child = entry.fileName().toLongLong(&isNumber);
        if (!isNumber || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        // For "812 (in.tftpd) S 640 ..." the text two places after the last ')' is "S 640 ...", so
        // fields[0] is the state and fields[1] the parent's id, 640.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == m_pid)
            ::kill(pid_t(child), SIGKILL);
    }
    ::kill(pid_t(m_pid), SIGKILL);
    // The killed server stays a zombie until it is waited for.
    int status = 0;
    ::waitpid(pid_t(m_pid), &status, 0);
    // Makes running() false and turns a second kill() and the destructor into no-ops, so the old
    // id, which the system may give to another process, gets no signal.
    m_pid = -1;
}

LoopbackTftpServer::~LoopbackTftpServer() {
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    int status = 0;
    // Waits up to 2 s for the server to end on SIGTERM; the call that sees it end also reaps it.
    for (int i = 0; i < 200 && ::waitpid(pid_t(m_pid), &status, WNOHANG) == 0; ++i)
        QThread::msleep(10);
    // 0 means still running. If the loop has already reaped the server, this gives -1 instead and
    // no SIGKILL is sent.
    if (::waitpid(pid_t(m_pid), &status, WNOHANG) == 0) {
        ::kill(pid_t(m_pid), SIGKILL);
        ::waitpid(pid_t(m_pid), &status, 0);
    }
}

void LoopbackTftpServer::putFile(const QString &name, const QByteArray &bytes) const {
    QFile f(QDir(m_rootPath).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    f.setPermissions(All_May_Read_Write);
}

// Without a socket the port stays 0 and no thread starts, which the destructor allows for.
SilentServer::SilentServer() {
    const int s = boundSocket(0);
    if (s < 0)
        return;
    m_socket = s;
    m_port = portOf(s);
    // recv gives up after 50 ms without a datagram, so that the thread looks at m_stop again;
    // otherwise the join in the destructor could wait forever.
    timeval wait{0, 50000};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    m_thread = std::thread([this, s] {
        char buffer[2048];
        while (!m_stop.load()) {
            // Timeouts, errors and empty datagrams are not counted; a datagram longer than the
            // buffer is cut but counts once.
            if (::recv(s, buffer, sizeof buffer, 0) > 0)
                ++m_received;
        }
    });
}

SilentServer::~SilentServer() {
    // The thread must end before the socket is closed: it still receives on that descriptor, whose
    // number could be given to another file.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket >= 0)
        ::close(int(m_socket));
}
