#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A private network namespace for tests and benchmarks that run TFTP servers on
// the fixed update port: a program runs itself again inside "unshare --net",
// where lo is the only interface and nothing leaves the namespace.

// Runs a command to its end within the time limit, input on its standard input; its exit code, or -1.
int runCommand(const QString &program, const QStringList &arguments, int timeoutMs, QByteArray *output = nullptr,
               const QByteArray &input = QByteArray());

// True when lo is the only network interface, as in a fresh namespace.
bool onlyLoopback();

// Why this process cannot make a private network namespace; empty when it can.
QString privateNetworkUnavailable();

// Runs this program again inside a new namespace with lo up and a second loopback
// address (so in.tftpd takes 127.0.0.x addresses as configured ones), with the
// environment variable marker set; its exit code, or -1.
int runSelfInPrivateNetwork(const char *marker, const QStringList &arguments, int timeoutMs, QByteArray *output);

// in.tftpd in the foreground on one loopback address and a port, with a temporary
// root it may write. Stopped by its process id when the object goes.
class AddressTftpServer {
public:
    AddressTftpServer(const QString &address, quint16 port);
    ~AddressTftpServer();
    AddressTftpServer(const AddressTftpServer &) = delete;
    AddressTftpServer &operator=(const AddressTftpServer &) = delete;

    // Listed in the kernel's table of UDP sockets.
    bool listening() const;
    QString root() const { return m_root.path(); }
    QByteArray file(const QString &name) const;

private:
    QString m_address;
    quint16 m_port;
    QTemporaryDir m_root;
    QProcess m_process;
};
