#include "base/SaveFile.h"

#include "base/CqError.h"

#include <QDir>
#include <QSaveFile>

namespace {

QString failure(const QString &name, const QString &reason) {
    return QStringLiteral("Cannot save the file \"%1\": %2").arg(QDir::toNativeSeparators(name), reason);
}

} // namespace

void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw CqError(failure(nameForMessage, device.errorString()));
        done += n;
    }
}

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (full disk, file size limit) fails here.
    // Buffered, it would fail only in the flush inside commit(), which Qt 6.4
    // ignores: commit() would then put a truncated file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CqError(failure(path, file.errorString()));
    try {
        writeAll(file, bytes, path);
        if (!file.flush())
            throw CqError(failure(path, file.errorString()));
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw CqError(failure(path, file.errorString()));
}
