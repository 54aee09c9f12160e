#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

// A real TFTP server (tftpd-hpa's in.tftpd) in the foreground on 127.0.0.1 with
// a free port and a temporary root that allows creating files. Stopped by its
// process id when the object goes. error() says why it could not start.
// A Windows test runs under Wine and cannot start a Linux program: there a
// broker on the Linux side (tests/support/tftpd-broker, started by a CTest
// fixture) starts and stops in.tftpd for it.
class LoopbackTftpServer {
public:
    // Port 0 takes a free one. Inside a private network namespace, where lo is the
    // only interface, in.tftpd cannot resolve 127.0.0.1 as a bind address (it asks
    // for configured addresses only), so there it binds the namespace's every
    // address instead: onlyLoopbackExists says so.
    explicit LoopbackTftpServer(quint16 port = 0, bool onlyLoopbackExists = false);
    // The same with a root of the caller's (for example a small file system) and
    // more in.tftpd options.
    LoopbackTftpServer(quint16 port, bool onlyLoopbackExists, const QString &root, const QStringList &moreOptions);
    ~LoopbackTftpServer();
    LoopbackTftpServer(const LoopbackTftpServer &) = delete;
    LoopbackTftpServer &operator=(const LoopbackTftpServer &) = delete;

    bool running() const { return m_pid > 0; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QString root() const { return m_rootPath; }
    // The server's process id (on Linux; on Windows the broker's handle of it).
    qint64 pid() const { return m_pid; }
    // Ends the server and every transfer it runs at once, with SIGKILL, as a
    // crash or a power cut would.
    void kill();
    QByteArray file(const QString &name) const;
    // A file the server may read (and, for the world, overwrite).
    void putFile(const QString &name, const QByteArray &bytes) const;

private:
    void start(quint16 port, bool onlyLoopbackExists, const QStringList &moreOptions);

    static constexpr QFileDevice::Permissions All_May_Read_Write = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                                   QFileDevice::ReadOther | QFileDevice::WriteOther;

    QTemporaryDir m_root;
    QString m_rootPath;
    quint16 m_port = 0;
    // The server's process id; on Windows the broker's handle of it.
    qint64 m_pid = -1;
    // Windows: the connection to the broker, which the server lives as long as.
    qintptr m_broker = -1;
    QString m_error;
};

// A port on 127.0.0.1 that takes every datagram and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;

    quint16 port() const { return m_port; }
    int received() const { return m_received.load(); }

private:
    qintptr m_socket = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_received{0};
    std::thread m_thread;
};

// A UDP port on 127.0.0.1 that was free a moment ago.
quint16 freeUdpPort();
// True while something listens on the UDP port of 127.0.0.1 (or of every address).
bool udpPortListed(quint16 port, bool anyAddress = false);

// Bytes that look random, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed);

// Writes a file into a folder and returns its path.
QString writeLocalFile(const QString &folder, const char *name, const QByteArray &bytes);
