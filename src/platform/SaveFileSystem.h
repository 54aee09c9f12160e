#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

// The system's half of writeFileAtomically (base/SaveFile.h), one file per
// system in platform/<system>/SaveFile.cpp: writes bytes to a temporary file
// beside path, syncs it and puts it in the old file's place, so that a failure
// at any point leaves the old file whole. Throws CqError (saveFailureText).
void replaceFileWhole(const QString &path, const QByteArray &bytes);

// "Cannot save the file "<path>": <reason>", the path in the system's spelling.
QString saveFailureText(const QString &path, const QString &reason);

// How long a save waits for others in its folder: another program's save there
// (the folder's lock) and, on Windows, a program holding the file open. A save
// takes milliseconds, so a wait this long means the other one is stuck; the
// save then fails and says so, where it would otherwise hang without a word.
constexpr std::chrono::milliseconds SaveWaitLimit{2000};

// "the folder "<folder>" is locked by another program", in the system's spelling.
QString folderLockedText(const QString &folder);

// The lock of the folder of path, held while this lives: saves into one folder
// take turns, because saves of one file share its staging name. Waits for
// another holder until deadline, then throws CqError
// (saveFailureText(path, folderLockedText(folder))). Where the system has no
// lock to give (a file system without locks) the save goes on unlocked.
class SaveFolderLock {
public:
    SaveFolderLock(const QString &path, std::chrono::steady_clock::time_point deadline);
    ~SaveFolderLock();
    SaveFolderLock(const SaveFolderLock &) = delete;
    SaveFolderLock &operator=(const SaveFolderLock &) = delete;

private:
    // The folder's descriptor on Linux (kept open, locked or not), the owned mutex on Windows; -1 for none.
    std::intptr_t m_handle = -1;
};
