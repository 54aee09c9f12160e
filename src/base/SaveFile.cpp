#include "base/SaveFile.h"

#include "base/CqError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString failure(const QString &name, const QString &reason) {
    return QStringLiteral("Cannot save the file \"%1\": %2").arg(QDir::toNativeSeparators(name), reason);
}

#ifdef Q_OS_UNIX
// The data of the temporary file on the disk before it replaces the old file.
// commit() syncs as well but ignores a failing sync, which would report a file
// saved that the disk refused (an I/O error, a full disk found only at write-back).
void syncData(QSaveFile &file, const QString &path) {
    if (::fsync(file.handle()) != 0)
        throw CqError(failure(path, qt_error_string(errno)));
}

// The rename lives in the folder's entry, which the file's own sync does not
// cover: without this a power cut just after a reported save could bring the
// old file back.
void syncFolderEntry(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw CqError(failure(path, qt_error_string(errno)));
    // EINVAL: a file system that cannot sync a folder (it has nothing to lose).
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int reason = errno;
    ::close(fd);
    if (!synced)
        throw CqError(failure(path, qt_error_string(reason)));
}
#endif

#ifdef Q_OS_LINUX
// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Saves through an unnamed temporary file (O_TMPFILE): the data is written and
// synced before it has any name, then linked under one fixed staging name
// beside the file and renamed over it. A process killed at any moment leaves no
// half-written file; killed between the link and the rename it leaves the
// whole new file under the staging name, which the next save of that file
// removes and reuses. QSaveFile instead links a random name there, which piles
// up. False when the file system cannot make unnamed files: nothing was done.
bool saveThroughUnnamedFile(const QString &path, const QByteArray &bytes) {
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        return false;
    if (fd < 0)
        throw CqError(failure(path, qt_error_string(errno)));
    const Descriptor file{fd};
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777); // keeps the permissions of the file it replaces
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw CqError(failure(path, qt_error_string(n < 0 ? errno : ENOSPC)));
        done += n;
    }
    if (::fsync(fd) != 0)
        throw CqError(failure(path, qt_error_string(errno)));
    const QByteArray staging = QFile::encodeName(stagingPath(target));
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Another save of the same file (a second window, a second converter of one
    // configuration in a parallel update) shares the staging name: the folder's
    // lock keeps its unlink, link and rename out of ours. The lock goes with the
    // descriptor, so a killed saver holds nobody up; where the file system has
    // no locks, saves go on unlocked as before.
    const Descriptor lock{::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (lock.fd >= 0)
        while (::flock(lock.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    ::unlink(staging.constData());
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, staging.constData(), AT_SYMLINK_FOLLOW) != 0)
        throw CqError(failure(path, qt_error_string(errno)));
    if (::rename(staging.constData(), QFile::encodeName(target).constData()) != 0) {
        const int reason = errno;
        ::unlink(staging.constData());
        throw CqError(failure(path, qt_error_string(reason)));
    }
    syncFolderEntry(target);
    return true;
}
#else
bool saveThroughUnnamedFile(const QString &, const QByteArray &) {
    return false;
}
#endif

#ifndef Q_OS_UNIX
// Windows has no folder sync: commit() flushes the file (FlushFileBuffers) and
// replaces the old one with MoveFileEx, whose entry NTFS keeps in its metadata
// journal, flushed by the file system on its own schedule. A power cut within
// that window can still bring back the old file; a failing flush inside
// commit() goes unnoticed there.
void syncData(QSaveFile &, const QString &) {}
void syncFolderEntry(const QString &) {}
#endif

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

QString stagingPath(const QString &path) {
    const QFileInfo info(path);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".saving"));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes) {
    if (saveThroughUnnamedFile(path, bytes))
        return;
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
        syncData(file, path);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw CqError(failure(path, file.errorString()));
    syncFolderEntry(path);
}
