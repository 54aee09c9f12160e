#include "PrivateNetwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <unistd.h>

namespace {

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
        p.closeWriteChannel();
    }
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
    const QList<QByteArray> lines = fileBytes(QStringLiteral("/proc/net/dev")).trimmed().split('\n');
    // Two header lines, then one line per interface.
    return lines.size() == 3 && lines[2].trimmed().startsWith("lo:");
}

QString privateNetworkUnavailable() {
    if (::getuid() != 0)
        return QStringLiteral("a private network namespace and in.tftpd need root");
    if (!QFileInfo(kServer).isExecutable())
        return QStringLiteral("in.tftpd is not installed (scripts/deps --test installs tftpd-hpa)");
    if (runCommand(QStringLiteral("unshare"), {"--net", "sh", "-c", "ip link set lo up"}, 10000) != 0)
        return QStringLiteral("cannot make a private network namespace with unshare --net and ip");
    return QString();
}

int runSelfInPrivateNetwork(const char *marker, const QStringList &arguments, int timeoutMs, QByteArray *output) {
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const QString script = QStringLiteral("ip link set lo up && ip addr add 127.0.0.2/8 dev lo && %1=1 exec \"$@\"")
                               .arg(QLatin1String(marker));
    return runCommand(QStringLiteral("unshare"), QStringList{"--net", "sh", "-c", script, "sh", self} + arguments,
                      timeoutMs, output);
}

AddressTftpServer::AddressTftpServer(const QString &address, quint16 port) : m_address(address), m_port(port) {
    // The server drops to an unprivileged user, which must create files here.
    QFile::setPermissions(m_root.path(), QFile::Permissions(0x7777));
    m_process.start(kServer,
                    {"-L", "-a", QStringLiteral("%1:%2").arg(address).arg(port), "-c", "-p", "-s", m_root.path()});
}

AddressTftpServer::~AddressTftpServer() {
    if (m_process.processId() > 0)
        ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(2000))
        m_process.kill();
    m_process.waitForFinished(2000);
}

bool AddressTftpServer::listening() const {
    // "0B00007F:07D7" for 127.0.0.11:2007.
    const QStringList octets = m_address.split(QLatin1Char('.'));
    QString local;
    for (qsizetype i = octets.size() - 1; i >= 0; --i)
        local += QStringLiteral("%1").arg(octets[i].toInt(), 2, 16, QLatin1Char('0'));
    local += QStringLiteral(":%1").arg(m_port, 4, 16, QLatin1Char('0'));
    return fileBytes(QStringLiteral("/proc/net/udp")).contains((" " + local.toUpper() + " ").toLatin1());
}

QByteArray AddressTftpServer::file(const QString &name) const {
    return fileBytes(QDir(m_root.path()).filePath(name));
}
