// The atomic save on Windows: the new file is written whole under the staging
// name beside the target, flushed to the disk, and moved over the target in one
// step; saves into one folder take turns (SaveFolderLock).
//
// Windows cannot sync a folder: MOVEFILE_WRITE_THROUGH returns only once the
// move is on the disk, which is what the folder sync gives on Linux.
#include "platform/SaveFileSystem.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "platform/windows/WindowsText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <windows.h>

namespace {

using Clock = std::chrono::steady_clock;

// Another program that has the file open (an editor, a virus scanner, the
// search indexer) makes a replace fail for a moment; it is tried again until
// the save's deadline (SaveWaitLimit from its start, shared with the wait for
// the folder's lock).
constexpr DWORD kBusyStepMs = 25;

bool busy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Runs attempt until it succeeds, fails for a reason other than a busy file,
// or the deadline has passed. ERROR_SUCCESS, or the last error.
template <typename Attempt> DWORD untilNotBusy(Clock::time_point deadline, Attempt attempt) {
    for (;;) {
        if (attempt())
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (!busy(error) || Clock::now() >= deadline)
            return error;
        ::Sleep(kBusyStepMs);
    }
}

[[noreturn]] void fail(const QString &path, DWORD error) {
    throw CqError(saveFailureText(path, windowsErrorText(error, QFileInfo(path).fileName())));
}

// The new file under the staging name. It is hidden while it is written and
// removed on every way out unless it took the target's place.
class StagingFile {
public:
    StagingFile(const QString &target, const QString &staging, Clock::time_point deadline)
        : m_target(target), m_name(windowsPath(staging)), m_deadline(deadline) {
        // A file left by a killed save is hidden too, and CREATE_ALWAYS over a
        // hidden file must ask for the hidden attribute again.
        ::DeleteFileW(m_name.c_str());
        const DWORD error = untilNotBusy(m_deadline, [this] {
            m_file =
                ::CreateFileW(m_name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
            return m_file != INVALID_HANDLE_VALUE;
        });
        if (error != ERROR_SUCCESS)
            fail(target, error);
    }
    ~StagingFile() {
        close();
        if (!m_placed)
            ::DeleteFileW(m_name.c_str());
    }
    StagingFile(const StagingFile &) = delete;
    StagingFile &operator=(const StagingFile &) = delete;

    void write(const QByteArray &bytes) {
        for (qsizetype done = 0; done < bytes.size();) {
            const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 30));
            DWORD written = 0;
            if (!::WriteFile(m_file, bytes.constData() + done, chunk, &written, nullptr))
                fail(m_target, ::GetLastError());
            if (written == 0)
                fail(m_target, ERROR_DISK_FULL);
            done += written;
        }
    }

    // Gives the file the attributes it will carry as the target, then puts it
    // and them on the disk. A flush the disk refuses fails the save: the data
    // may not be there.
    void finish(DWORD attributes) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = attributes;
        if (!::SetFileInformationByHandle(m_file, FileBasicInfo, &basic, sizeof basic))
            fail(m_target, ::GetLastError());
        if (!::FlushFileBuffers(m_file))
            fail(m_target, ::GetLastError());
        if (!close())
            fail(m_target, ::GetLastError());
    }

    void replace(const std::wstring &targetName) {
        const DWORD error = untilNotBusy(m_deadline, [&] {
            return ::MoveFileExW(m_name.c_str(), targetName.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        });
        if (error != ERROR_SUCCESS)
            fail(m_target, error);
        m_placed = true;
    }

private:
    bool close() {
        if (m_file == INVALID_HANDLE_VALUE)
            return true;
        const bool closed = ::CloseHandle(m_file) != 0;
        m_file = INVALID_HANDLE_VALUE;
        return closed;
    }

    QString m_target;
    std::wstring m_name;
    Clock::time_point m_deadline;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    bool m_placed = false;
};

// The attributes the new file keeps from the one it replaces: whether the user
// hid it or kept it out of the index. A read-only file is not replaced: the
// user marked it so, and Windows would refuse the move anyway.
DWORD keptAttributes(const QString &path, const std::wstring &name) {
    const DWORD old = ::GetFileAttributesW(name.c_str());
    if (old == INVALID_FILE_ATTRIBUTES)
        return FILE_ATTRIBUTE_NORMAL;
    if (old & FILE_ATTRIBUTE_DIRECTORY)
        throw CqError(saveFailureText(path, QStringLiteral("a folder of that name is in the way")));
    if (old & FILE_ATTRIBUTE_READONLY)
        throw CqError(saveFailureText(path, QStringLiteral("the file is read-only")));
    const DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept ? kept | FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

// A named mutex rather than a lock file: it leaves nothing in the user's
// folder, works on every file system (FAT, network drives) and is given up by
// the system when a saver is killed (WAIT_ABANDONED, taken as acquired). It
// serialises the saves of one Windows session, which is where two windows or a
// parallel update of one configuration run. The folder is named by its
// case-folded path, since Windows names ignore case.
SaveFolderLock::SaveFolderLock(const QString &path, Clock::time_point deadline) {
    const QString folder = QFileInfo(path).absolutePath();
    const QString key = QDir::toNativeSeparators(folder).toCaseFolded();
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    const QString name = QStringLiteral("Local\\CQ40311.save.") + QString::fromLatin1(hash);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!mutex)
        return; // no lock to be had: the save goes on unlocked, as on a file system without locks
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const DWORD waited = ::WaitForSingleObject(mutex, DWORD(std::max<long long>(left.count(), 0)));
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        throw CqError(saveFailureText(path, folderLockedText(folder)));
    }
    m_handle = reinterpret_cast<std::intptr_t>(mutex);
}

SaveFolderLock::~SaveFolderLock() {
    if (m_handle == -1)
        return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(m_handle);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

void replaceFileWhole(const QString &path, const QByteArray &bytes) {
    const QString target = QFileInfo(path).absoluteFilePath();
    const std::wstring targetName = windowsPath(target);
    const Clock::time_point deadline = Clock::now() + SaveWaitLimit;
    const SaveFolderLock lock(target, deadline);
    const DWORD attributes = keptAttributes(path, targetName);
    StagingFile staging(path, stagingPath(target), deadline);
    staging.write(bytes);
    staging.finish(attributes);
    staging.replace(targetName);
}
