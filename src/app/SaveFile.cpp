/*
 * Writes bytes to a device or a file in full, or throws CqError with the file's name and the
 * device's reason.
 */
#include "app/SaveFile.h"

#include "app/CqError.h"

#include <QDir>
#include <QSaveFile>

namespace {

QString failure(const QString &name, const QString &reason) {
    return QStringLiteral("Cannot save the file \"%1\": %2").arg(QDir::toNativeSeparators(name), reason);
}

} // namespace

void writeAll(QIODevice &device, const QByteArray &bytes, const QString &nameForMessage) {
    qint64 done = 0;
    // write may take fewer bytes than offered, so the loop goes on from done; zero counts as
    // failure, or it might never end.
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            throw CqError(failure(nameForMessage, device.errorString()));
        done += n;
    }
}

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw CqError(failure(path, file.errorString()));
    try {
        writeAll(file, bytes, path);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    // Only commit puts the new content at path; until then an earlier file stays as it was.
    if (!file.commit())
        throw CqError(failure(path, file.errorString()));
}
