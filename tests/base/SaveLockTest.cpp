// A save into a folder whose lock another program holds: it waits a bounded
// time for the other save to end, then fails naming the folder, keeps the old
// file and leaves nothing behind; a lock let go in time, or by a killed
// holder, lets it through. The same on both systems (flock on Linux, a named
// mutex on Windows).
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

namespace {

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

class SaveLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeFileAtomically(path(), "old");
    }
    void TearDown() override {
        if (holder.state() != QProcess::NotRunning) {
            holder.kill();
            holder.waitForFinished(10'000);
        }
    }
    QString folder() const { return dir.filePath(QStringLiteral("Línea 3")); }
    QString path() const { return folder() + QStringLiteral("/bank.bin"); }
    // Starts the holder and returns once it has the folder's lock.
    void holdLock(int ms) {
        holder.start(QStringLiteral(CQ_HOLD_SAVE_LOCK), {QDir::toNativeSeparators(path()), QString::number(ms)});
        ASSERT_TRUE(holder.waitForStarted(5'000));
        ASSERT_TRUE(holder.waitForReadyRead(5'000)) << holder.readAllStandardError().toStdString();
        ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "held");
    }
    QStringList entries() const { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QTemporaryDir dir;
    QProcess holder;
};

TEST_F(SaveLock, AFolderLockedByAnotherProgramFailsInBoundedTimeNamingTheFolder) {
    holdLock(60'000);
    QElapsedTimer timer;
    timer.start();
    try {
        writeFileAtomically(path(), "new");
        ADD_FAILURE() << "a save into a locked folder was reported done";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Cannot save the file \"%1\": the folder \"%2\" is locked by another program")
                      .arg(QDir::toNativeSeparators(QFileInfo(path()).absoluteFilePath()),
                           QDir::toNativeSeparators(QFileInfo(folder()).absoluteFilePath())));
    }
    const qint64 waited = timer.elapsed();
    EXPECT_GE(waited, SaveWaitLimit.count() - 100);
    EXPECT_LT(waited, SaveWaitLimit.count() + 1500);
    EXPECT_EQ(fileBytes(path()), "old");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bank.bin")});
    // A holder killed with the lock gives it up with its process.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    writeFileAtomically(path(), "new");
    EXPECT_EQ(fileBytes(path()), "new");
}

TEST_F(SaveLock, ALockLetGoWithinTheBoundLetsTheSaveThrough) {
    holdLock(300);
    QElapsedTimer timer;
    timer.start();
    writeFileAtomically(path(), "new");
    EXPECT_GE(timer.elapsed(), 200) << "the save did not wait for the lock";
    EXPECT_EQ(fileBytes(path()), "new");
    EXPECT_EQ(entries(), QStringList{QStringLiteral("bank.bin")});
}

} // namespace
