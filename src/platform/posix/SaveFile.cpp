// The atomic save on Linux: an unnamed temporary file linked under the staging
// name and renamed over the file, or QSaveFile where the file system cannot make
// unnamed files; every step synced.
#include "platform/SaveFileSystem.h"

#include "base/CqError.h"
#include "base/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The data of the temporary file on the disk before it replaces the old file.
// commit() syncs as well but ignores a failing sync, which would report a file
// saved that the disk refused (an I/O error, a full disk found only at write-back).
void syncData(QSaveFile &file, const QString &path) {
    if (::fsync(file.handle()) != 0)
        throw CqError(saveFailureText(path, qt_error_string(errno)));
}

// The rename lives in the folder's entry, which the file's own sync does not
// cover: without this a power cut just after a reported save could bring the
// old file back.
void syncFolderEntry(const QString &path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw CqError(saveFailureText(path, qt_error_string(errno)));
    // EINVAL: a file system that cannot sync a folder (it has nothing to lose).
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    const int reason = errno;
    ::close(fd);
    if (!synced)
        throw CqError(saveFailureText(path, qt_error_string(reason)));
}

void writeWhole(int fd, const QByteArray &bytes, const QString &path) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw CqError(saveFailureText(path, qt_error_string(n < 0 ? errno : ENOSPC)));
        done += n;
    }
}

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
        throw CqError(saveFailureText(path, qt_error_string(errno)));
    const Descriptor file{fd};
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777); // keeps the permissions of the file it replaces
    writeWhole(fd, bytes, path);
    if (::fsync(fd) != 0)
        throw CqError(saveFailureText(path, qt_error_string(errno)));
    const QByteArray staging = QFile::encodeName(stagingPath(target));
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // Another save of the same file (a second window, a second converter of one
    // configuration in a parallel update) shares the staging name: the folder's
    // lock keeps its unlink, link and rename out of ours.
    const SaveFolderLock lock(target, std::chrono::steady_clock::now() + SaveWaitLimit);
    ::unlink(staging.constData());
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, staging.constData(), AT_SYMLINK_FOLLOW) != 0)
        throw CqError(saveFailureText(path, qt_error_string(errno)));
    if (::rename(staging.constData(), QFile::encodeName(target).constData()) != 0) {
        const int reason = errno;
        ::unlink(staging.constData());
        throw CqError(saveFailureText(path, qt_error_string(reason)));
    }
    syncFolderEntry(target);
    return true;
}

void saveThroughQSaveFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    // Unbuffered, so that a short write (full disk, file size limit) fails here.
    // Buffered, it would fail only in the flush inside commit(), which Qt 6.4
    // ignores: commit() would then put a truncated file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CqError(saveFailureText(path, file.errorString()));
    try {
        writeAll(file, bytes, path);
        if (!file.flush())
            throw CqError(saveFailureText(path, file.errorString()));
        syncData(file, path);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw CqError(saveFailureText(path, file.errorString()));
    syncFolderEntry(path);
}

} // namespace

// flock() on the folder: the lock goes with the descriptor, so a killed saver
// holds nobody up. It has no time limit of its own, so it is tried without
// blocking, at short and growing intervals, until the deadline.
SaveFolderLock::SaveFolderLock(const QString &path, std::chrono::steady_clock::time_point deadline) {
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    m_handle = fd;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return; // no locks on this file system
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            ::close(fd);
            m_handle = -1;
            throw CqError(saveFailureText(path, folderLockedText(folder)));
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

SaveFolderLock::~SaveFolderLock() {
    if (m_handle >= 0)
        ::close(int(m_handle)); // gives the lock up with the descriptor
}

void replaceFileWhole(const QString &path, const QByteArray &bytes) {
    if (!saveThroughUnnamedFile(path, bytes))
        saveThroughQSaveFile(path, bytes);
}
