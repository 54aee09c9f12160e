// The parts of the test servers that are the same on every system: the root's
// files and the data the tests send.
#include "LoopbackTftpServer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

// The path is read from m_root, which the class declares before m_rootPath and so makes first;
// that order must stay.
LoopbackTftpServer::LoopbackTftpServer(quint16 port, bool onlyLoopbackExists) : m_rootPath(m_root.path()) {
    start(port, onlyLoopbackExists, {});
}

// Only the object's own temporary folder is removed when it goes; the caller's root stays and is
// the caller's to clear.
LoopbackTftpServer::LoopbackTftpServer(quint16 port, bool onlyLoopbackExists, const QString &root,
                                       const QStringList &moreOptions)
    : m_rootPath(root) {
    start(port, onlyLoopbackExists, moreOptions);
}

// A missing file and an empty one both give an empty array.
QByteArray LoopbackTftpServer::file(const QString &name) const {
    QFile f(QDir(m_rootPath).filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString writeLocalFile(const QString &folder, const char *name, const QByteArray &bytes) {
    const QString path = QDir(folder).filePath(QLatin1String(name));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray randomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    // Each number drawn gives one byte, its low 8 bits.
    for (char &b : bytes)
        b = char(generator.generate());
    return bytes;
}
