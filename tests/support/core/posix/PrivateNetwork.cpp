/*
 * Runs commands and in.tftpd inside network namespaces made with unshare and entered with nsenter.
 * A program can start itself again in a fresh namespace, and a HeldNetwork keeps a further one
 * open through a sleeping process. The namespace is named by that holder's process id, both for
 * commands started in it and for the socket table an AddressTftpServer reads, so the HeldNetwork
 * must outlive the servers that use it. Starting a server does not wait for its port; callers ask
 * listening() until it is true.
 */
#include "PrivateNetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <unistd.h>

namespace {

// Asks a process started here to end, by its id, and kills it if it will not.
void stopByItsId(QProcess &process) {
    // The id is 0 when the process is not running, and kill() with 0 would signal this program's
    // whole process group.
    if (process.processId() > 0)
        ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(2000))
        process.kill();
    // Reaps the process after a kill, so that its QProcess is not destroyed while it runs.
    process.waitForFinished(2000);
}

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kServer = QStringLiteral("/usr/sbin/in.tftpd");

} // namespace

int runCommand(const QString &program, const QStringList &arguments, int timeoutMs, QByteArray *output,
               const QByteArray &input) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!input.isEmpty()) {
        p.write(input);
        // Gives the program the end of its input once the bytes are written; one that reads to the
        // end would otherwise wait until the time limit.
        p.closeWriteChannel();
    }
    // Also false when the program could not be started, so that case, a timeout and a crash all
    // give -1. On this path output is left untouched.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        return -1;
    }
    if (output)
        *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool onlyLoopback() {
    // Trimming drops the last line break, which would otherwise give a fourth, empty entry. An
    // unreadable table gives one entry and so false.
    const QList<QByteArray> lines = fileBytes(QStringLiteral("/proc/net/dev")).trimmed().split('\n');
    // Two header lines, then one line per interface.
    return lines.size() == 3 && lines[2].trimmed().startsWith("lo:");
}

QString privateNetworkUnavailable() {
    if (::getuid() != 0)
        return QStringLiteral("a private network namespace and in.tftpd need root");
    if (!QFileInfo(kServer).isExecutable())
        return QStringLiteral("in.tftpd is not installed (scripts/deps --test installs tftpd-hpa)");
    // Tries it for real, since root alone may not be enough, for example in a container without
    // the needed capability.
    if (runCommand(QStringLiteral("unshare"), {"--net", "sh", "-c", "ip link set lo up"}, 10000) != 0)
        return QStringLiteral("cannot make a private network namespace with unshare --net and ip");
    return QString();
}

int runSelfInPrivateNetwork(const char *marker, const QStringList &arguments, int timeoutMs, QByteArray *output) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // The "sh" after the script becomes $0, so "$@" is this program and its arguments, passed on
    // without the shell splitting them again. exec puts the program in the shell's place, so its
    // exit code is the one returned and a kill at the time limit reaches it directly.
    const QString script = QStringLiteral("ip link set lo up && ip addr add 127.0.0.2/8 dev lo && %1=1 exec \"$@\"")
                               .arg(QLatin1String(marker));
    return runCommand(QStringLiteral("unshare"), QStringList{"--net", "sh", "-c", script, "sh", self} + arguments,
                      timeoutMs, output);
}

HeldNetwork::HeldNetwork() {
    const QString own = QFileInfo(QStringLiteral("/proc/self/ns/net")).symLinkTarget();
    // Bounded: the holder goes by itself should this process die without stopping it.
    m_holder.start(QStringLiteral("unshare"), {"--net", "sleep", "3600"});
    if (!m_holder.waitForStarted(5000)) {
        m_failure = QStringLiteral("cannot start unshare --net: ") + m_holder.errorString();
        return;
    }
    // unshare makes the namespace, then execs sleep in the same process.
    const QString path = QStringLiteral("/proc/%1/ns/net").arg(m_holder.processId());
    QString entered;
    for (int tries = 0; tries < 500 && m_holder.state() == QProcess::Running; ++tries) {
        entered = QFileInfo(path).symLinkTarget();
        if (!entered.isEmpty() && entered != own)
            break;
        QThread::msleep(10);
    }
    if (entered.isEmpty() || entered == own) {
        m_failure = QStringLiteral("the second namespace did not appear");
        return;
    }
    QByteArray output;
    // lo is down in a new namespace. What ip prints becomes part of the failure text.
    if (runCommand(QStringLiteral("nsenter"), inside(QStringLiteral("ip"), {"link", "set", "lo", "up"}), 10000,
                   &output) != 0)
        m_failure = QStringLiteral("cannot set lo up in the second namespace: ") + QString::fromLocal8Bit(output);
}

HeldNetwork::~HeldNetwork() {
    stopByItsId(m_holder);
}

// For holder 812 and "ip link" this gives "--net=/proc/812/ns/net ip link", the arguments for
// nsenter. It works only while the holder runs.
QStringList HeldNetwork::inside(const QString &program, const QStringList &arguments) const {
    return QStringList{QStringLiteral("--net=/proc/%1/ns/net").arg(m_holder.processId()), program} + arguments;
}

AddressTftpServer::AddressTftpServer(const QString &address, quint16 port, const HeldNetwork *network)
    : m_address(address), m_port(port),
      m_udpTable(network ? QStringLiteral("/proc/%1/net/udp").arg(network->holderPid())
                         : QStringLiteral("/proc/net/udp")) {
    // The server drops to an unprivileged user, which must create files here.
    QFile::setPermissions(m_root.path(), QFile::Permissions(0x7777));
    const QString listen = QStringLiteral("%1:%2").arg(address).arg(port);
    const QStringList arguments = {"-L", "-a", listen, "-c", "-p", "-s", m_root.path()};
    if (network)
        m_process.start(QStringLiteral("nsenter"), network->inside(kServer, arguments));
    else
        m_process.start(kServer, arguments);
}

AddressTftpServer::~AddressTftpServer() {
    stopByItsId(m_process);
}

bool AddressTftpServer::listening() const {
    // "0B00007F:07D7" for 127.0.0.11:2007.
    const QStringList octets = m_address.split(QLatin1Char('.'));
    QString local;
    // The octets go last to first, as a little-endian machine shows them, each padded to two
    // digits so that 0 becomes 00. The digits come out in lower case, while the table has
    // capitals, hence toUpper() below.
    for (qsizetype i = octets.size() - 1; i >= 0; --i)
        local += QStringLiteral("%1").arg(octets[i].toInt(), 2, 16, QLatin1Char('0'));
    local += QStringLiteral(":%1").arg(m_port, 4, 16, QLatin1Char('0'));
    return fileBytes(m_udpTable).contains((" " + local.toUpper() + " ").toLatin1());
}

// During an upload this gives only what the server has written so far.
QByteArray AddressTftpServer::file(const QString &name) const {
    return fileBytes(QDir(m_root.path()).filePath(name));
}
