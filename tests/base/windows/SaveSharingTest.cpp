// The save on Windows against what other programs do to the file: one holding
// it open without FILE_SHARE_DELETE (an editor, a virus scanner) for a moment or
// for long, and a file the user marked read-only. Each failure must name the
// file, keep the old contents and leave no temporary file.
#include "base/CqError.h"
#include "base/SaveFile.h"
#include "platform/SaveFileSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// A file that cannot be opened comes back as "(unreadable)", so a comparison with "old" or "new"
// fails visibly instead of looking like an empty file.
QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// On failure the call returns INVALID_FILE_ATTRIBUTES, which has every bit set, so a missing file
// reads as having each attribute. The temporary strings live until the call has returned.
DWORD attributes(const QString &path) {
    return ::GetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()));
}

class SaveSharing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path()).absolutePath()));
        writeFileAtomically(path(), "old");
    }
    void TearDown() override {
        // An open holder blocks the removal of bank.bin, so it must be gone before the temporary
        // folder is cleaned up. Ten seconds outlast the longest hold here, 4000 ms.
        if (holder.state() != QProcess::NotRunning)
            holder.waitForFinished(10'000);
    }
    QString path() const { return dir.filePath(QStringLiteral("Línea 3/bank.bin")); }
    // Starts the holder and returns once it has the file open.
    void holdOpen(int ms) {
        holder.start(QStringLiteral(CQ_HOLD_OPEN), {QDir::toNativeSeparators(path()), QString::number(ms)});
        ASSERT_TRUE(holder.waitForStarted(5'000));
        ASSERT_TRUE(holder.waitForReadyRead(5'000));
        // Text-mode output on Windows ends the line with CR LF; trimmed() drops both.
        ASSERT_EQ(holder.readAll().trimmed(), "held");
    }
    // Hidden and system files are listed too, since the temporary file is written hidden and would
    // otherwise go unnoticed.
    QStringList entries() const {
        return QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QTemporaryDir dir;
    QProcess holder;
};

TEST_F(SaveSharing, AFileHeldOpenForAMomentIsReplacedOnceItIsFree) {
    holdOpen(300);
    writeFileAtomically(path(), "new");
    EXPECT_EQ(fileBytes(path()), "new");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bank.bin")});
}

TEST_F(SaveSharing, AFileHeldOpenForLongFailsAfterTheWaitLimitAndKeepsItsContents) {
    // The hold has to outlast SaveWaitLimit, or the save would succeed as in the test above.
    holdOpen(4000);
    QElapsedTimer timer;
    timer.start();
    try {
        writeFileAtomically(path(), "new");
        ADD_FAILURE() << "a save over a file held open was reported done";
    } catch (const CqError &e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Cannot save the file \"%1\": ").arg(QDir::toNativeSeparators(path()))))
            << e.message().toStdString();
    }
    // The lower bound shows that the save kept trying instead of failing at the first refusal,
    // with 100 ms allowed for timer granularity; the upper one shows that it gave up at the limit.
    EXPECT_GE(timer.elapsed(), SaveWaitLimit.count() - 100);
    EXPECT_LT(timer.elapsed(), SaveWaitLimit.count() + 1500);
    // The holder still has the file open here; reading works because it shares read access.
    EXPECT_EQ(fileBytes(path()), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bank.bin")});
    // Once the holder has gone, the same save succeeds, so the failed attempt left nothing behind
    // that blocks the next one.
    ASSERT_TRUE(holder.waitForFinished(10'000));
    writeFileAtomically(path(), "new");
    EXPECT_EQ(fileBytes(path()), "new");
}

TEST_F(SaveSharing, AReadOnlyFileIsNotReplaced) {
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
    ASSERT_TRUE(attributes(path()) & FILE_ATTRIBUTE_READONLY);
    try {
        writeFileAtomically(path(), "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const CqError &e) {
        EXPECT_EQ(
            e.message(),
            QStringLiteral("Cannot save the file \"%1\": the file is read-only").arg(QDir::toNativeSeparators(path())));
    }
    EXPECT_EQ(fileBytes(path()), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bank.bin")});
    // Windows does not delete a read-only file, so it is made writable again for the cleanup of
    // the temporary folder.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
}

// The new file is written hidden; only a file the user hid stays hidden.
TEST_F(SaveSharing, TheReplacedFileKeepsTheHiddenAttributeAndANewOneIsVisible) {
    EXPECT_FALSE(attributes(path()) & FILE_ATTRIBUTE_HIDDEN) << "a new file came out hidden";
    writeFileAtomically(path(), "again");
    EXPECT_FALSE(attributes(path()) & FILE_ATTRIBUTE_HIDDEN) << "a replaced file came out hidden";
    ASSERT_TRUE(::SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path()).utf16()),
                                     FILE_ATTRIBUTE_HIDDEN));
    writeFileAtomically(path(), "hidden");
    EXPECT_TRUE(attributes(path()) & FILE_ATTRIBUTE_HIDDEN) << "the user's hidden attribute was lost";
    EXPECT_EQ(fileBytes(path()), "hidden");
}

} // namespace
