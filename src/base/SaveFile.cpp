#include "base/SaveFile.h"

#include "base/CqError.h"
#include "platform/SaveFileSystem.h"

#include <QDir>
#include <QFileInfo>

QString saveFailureText(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot save the file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

QString folderLockedText(const QString &folder) {
    return QStringLiteral("the folder \"%1\" is locked by another program").arg(QDir::toNativeSeparators(folder));
}

void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw CqError(saveFailureText(nameForMessage, device.errorString()));
        done += n;
    }
}

QString stagingPath(const QString &path) {
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".saving"));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
    replaceFileWhole(path, bytes);
}
