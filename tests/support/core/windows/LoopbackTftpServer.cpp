// in.tftpd through the broker on the Linux side of the Wine run, and UDP ports
// over Winsock. These tests run only under Wine: the server is a Linux program,
// and its root is handed over by Wine's Unix name for it.
#include "LoopbackTftpServer.h"

#include <QDir>
#include <QFile>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

namespace {

constexpr DWORD Broker_Answer_Ms = 10000;
constexpr qsizetype Longest_Answer = 4096;

sockaddr_in loopback(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Winsock for one function's length; the objects that keep a socket take their
// own share for their life.
class Winsock {
public:
    Winsock() : m_ok(start()) {}
    ~Winsock() {
        if (m_ok)
            WSACleanup();
    }
    Winsock(const Winsock &) = delete;
    Winsock &operator=(const Winsock &) = delete;
    static bool start() {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }

private:
    bool m_ok;
};

// A UDP socket bound to 127.0.0.1:port (0: any free port), or INVALID_SOCKET.
SOCKET boundSocket(quint16 port) {
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET)
        return s;
    const sockaddr_in a = loopback(port);
    if (::bind(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        ::closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

quint16 portOf(SOCKET s) {
    sockaddr_in a{};
    int n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n);
    return ntohs(a.sin_port);
}

// One of Wine's own functions in kernel32; null outside Wine.
template <typename Function> Function wineFunction(const char *name) {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    // Through void (*)(): the one function type a cast may take any other from.
    return kernel ? reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(kernel, name))) : nullptr;
}

// Wine's name on the Linux side for a Windows path; empty outside Wine.
QByteArray unixName(const QString &path) {
    using ToUnix = char *(CDECL *)(const wchar_t *);
    const auto toUnix = wineFunction<ToUnix>("wine_get_unix_file_name");
    if (toUnix == nullptr)
        return {};
    const std::wstring native = QDir::toNativeSeparators(QDir(path).absolutePath()).toStdWString();
    char *name = toUnix(native.c_str());
    if (name == nullptr)
        return {};
    const QByteArray result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// The Windows path under which Wine shows a Linux file; empty outside Wine.
QString windowsName(const QByteArray &unixPath) {
    using ToDos = wchar_t *(CDECL *)(const char *);
    const auto toDos = wineFunction<ToDos>("wine_get_dos_file_name");
    if (toDos == nullptr)
        return {};
    wchar_t *name = toDos(unixPath.constData());
    if (name == nullptr)
        return {};
    const QString result = QString::fromWCharArray(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// A connection to the broker, whose port the fixture that started it left in
// its state folder (a Linux path, set by the build); INVALID_SOCKET and why
// when there is none.
SOCKET connectBroker(QString &why) {
    const QByteArray portFile = QByteArrayLiteral(CQ_TFTPD_BROKER_STATE "/port");
    QFile file(windowsName(portFile));
    bool isNumber = false;
    const quint16 port = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toUShort(&isNumber) : 0;
    if (!isNumber || port == 0) {
        why = QStringLiteral("the in.tftpd broker is not running (no port in %1); the CTest fixture "
                             "tftpd_broker_start starts it")
                  .arg(QString::fromUtf8(portFile));
        return INVALID_SOCKET;
    }
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const DWORD limit = Broker_Answer_Ms;
    const sockaddr_in a = loopback(port);
    if (s == INVALID_SOCKET ||
        ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit) != 0 ||
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char *>(&limit), sizeof limit) != 0 ||
        ::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        why = QStringLiteral("cannot reach the in.tftpd broker on 127.0.0.1:%1 (Winsock error %2)")
                  .arg(port)
                  .arg(::WSAGetLastError());
        if (s != INVALID_SOCKET)
            ::closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

// Sends one request line and returns the broker's one-line answer, or empty
// when none came within the time limit.
QByteArray ask(SOCKET s, const QByteArray &request) {
    const QByteArray line = request + '\n';
    if (::send(s, line.constData(), int(line.size()), 0) != int(line.size()))
        return {};
    QByteArray answer;
    char buffer[512];
    while (!answer.contains('\n') && answer.size() < Longest_Answer) {
        const int n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            return {};
        answer.append(buffer, n);
    }
    return answer.left(answer.indexOf('\n'));
}

QByteArray word(const QString &text) {
    return text.toUtf8().toPercentEncoding();
}

} // namespace

quint16 freeUdpPort() {
    const Winsock winsock;
    const SOCKET s = boundSocket(0);
    const quint16 port = s == INVALID_SOCKET ? 0 : portOf(s);
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    return port;
}

bool udpPortListed(quint16 port, bool anyAddress) {
    // Wine's sockets are the Linux side's, so the broker reads the kernel's table:
    // a bind here could steal the port from a server that is just starting.
    const Winsock winsock;
    QString why;
    const SOCKET s = connectBroker(why);
    if (s == INVALID_SOCKET)
        return false;
    const QByteArray answer = ask(s, "LISTED " + QByteArray::number(port) + (anyAddress ? " ANY" : " LOOPBACK"));
    ::closesocket(s);
    return answer == "YES";
}

void LoopbackTftpServer::start(quint16 port, bool onlyLoopbackExists, const QStringList &moreOptions) {
    if (onlyLoopbackExists) {
        m_error = QStringLiteral("a private network namespace exists only on Linux");
        return;
    }
    const QByteArray root = unixName(m_rootPath);
    if (root.isEmpty()) {
        m_error = QStringLiteral("%1 has no Linux name: in.tftpd runs on the Linux side of a Wine run, "
                                 "and these tests run only under Wine")
                      .arg(QDir::toNativeSeparators(m_rootPath));
        return;
    }
    if (!Winsock::start()) {
        m_error = QStringLiteral("Winsock did not start");
        return;
    }
    const SOCKET s = connectBroker(m_error);
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return;
    }
    m_broker = qintptr(s);
    QByteArray request = "START " + QByteArray::number(port) + ' ' + root.toPercentEncoding();
    for (const QString &option : moreOptions)
        request += ' ' + word(option);
    const QByteArray answer = ask(s, request);
    const QList<QByteArray> words = answer.split(' ');
    bool isHandle = false;
    bool isPort = false;
    if (words.size() == 3 && words[0] == "OK") {
        const qint64 handle = words[1].toLongLong(&isHandle);
        const quint16 given = words[2].toUShort(&isPort);
        if (isHandle && isPort && handle > 0) {
            m_pid = handle;
            m_port = given;
            return;
        }
    }
    m_error =
        answer.startsWith("ERR ")
            ? QString::fromUtf8(answer.mid(4))
            : QStringLiteral("the in.tftpd broker gave no answer to START within %1 s").arg(Broker_Answer_Ms / 1000);
}

void LoopbackTftpServer::kill() {
    if (m_pid <= 0)
        return;
    // The broker kills every transfer the server runs first, then the server.
    ask(SOCKET(m_broker), "STOP " + QByteArray::number(m_pid) + " KILL");
    m_pid = -1;
}

LoopbackTftpServer::~LoopbackTftpServer() {
    if (m_broker == -1)
        return;
    // Asked rather than left to the connection's end, so that the port is free
    // when this returns, as it is on Linux.
    if (m_pid > 0)
        ask(SOCKET(m_broker), "STOP " + QByteArray::number(m_pid) + " TERM");
    ::closesocket(SOCKET(m_broker));
    WSACleanup();
}

void LoopbackTftpServer::putFile(const QString &name, const QByteArray &bytes) const {
    QFile f(QDir(m_rootPath).filePath(name));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    f.close();
    // Wine makes it the test's and read-only for others, whatever Windows asks
    // for: the server's user may overwrite it only once the broker says so.
    if (m_pid > 0)
        ask(SOCKET(m_broker), "SHARE " + QByteArray::number(m_pid) + ' ' + word(name));
}

SilentServer::SilentServer() {
    if (!Winsock::start())
        return;
    const SOCKET s = boundSocket(0);
    if (s == INVALID_SOCKET) {
        WSACleanup();
        return;
    }
    m_socket = qintptr(s);
    m_port = portOf(s);
    const DWORD wait = 50;
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&wait), sizeof wait);
    m_thread = std::thread([this, s] {
        char buffer[2048];
        while (!m_stop.load()) {
            if (::recv(s, buffer, sizeof buffer, 0) > 0)
                ++m_received;
        }
    });
}

SilentServer::~SilentServer() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_socket != -1) {
        ::closesocket(SOCKET(m_socket));
        WSACleanup();
    }
}
