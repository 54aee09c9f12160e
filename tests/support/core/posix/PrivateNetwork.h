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

// A second namespace beside the one this process runs in, with lo up, held open
// by a sleeping process of its own (stopped by its process id when the object
// goes): the far end of links between the two, so that traffic to its addresses
// crosses those links rather than lo.
class HeldNetwork {
public:
    HeldNetwork();
    ~HeldNetwork();
    HeldNetwork(const HeldNetwork &) = delete;
    HeldNetwork &operator=(const HeldNetwork &) = delete;

    // Empty once the namespace is there; else why not.
    QString failure() const { return m_failure; }
    qint64 holderPid() const { return m_holder.processId(); }
    // The program and its arguments, to be started inside the namespace (nsenter execs, keeping the process id).
    QStringList inside(const QString &program, const QStringList &arguments) const;

private:
    QProcess m_holder;
    QString m_failure;
};

// in.tftpd in the foreground on one address and a port, with a temporary root it
// may write; in this namespace, or inside network. Stopped by its process id when
// the object goes.
class AddressTftpServer {
public:
    AddressTftpServer(const QString &address, quint16 port, const HeldNetwork *network = nullptr);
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
    QString m_udpTable; // the kernel's table of UDP sockets of the server's namespace
    QTemporaryDir m_root;
    QProcess m_process;
};
