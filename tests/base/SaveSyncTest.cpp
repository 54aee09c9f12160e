// Watches the system calls of two saves of every kind (strace; the second
// replaces the first) and checks the order a power cut needs: the data synced
// before the file takes its name, the folder entry synced after.
#include "SaveKinds.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// For each kind it finds the last successful rename onto the file and searches outwards from
// there, backwards for a data sync and forwards for the folder sync, stopping at the rename or
// link of a neighbouring save.
TEST(SaveSync, DataIsSyncedBeforeTheRenameAndTheFolderEntryAfterIt) {
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/deps --test installs it)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const UComon state = saveState(dir.path());
    const QString log = dir.filePath(QStringLiteral("strace.log"));
    QProcess traced;
    // One writer saves generations 1 and 2, so the last rename of each file replaces one that
    // exists.
    traced.start(strace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                          QStringLiteral("trace=openat,rename,renameat,renameat2,linkat,fsync,fdatasync"),
                          QStringLiteral(CQ_SAVE_CRASH_WRITER), dir.path(), QStringLiteral("1"), QStringLiteral("2")});
    ASSERT_TRUE(traced.waitForFinished(60'000));
    if (traced.exitCode() != 0 && traced.readAllStandardError().contains("ptrace"))
        GTEST_SKIP() << "tracing is not permitted here";
    ASSERT_EQ(traced.exitCode(), 0) << traced.readAllStandardError().constData();
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList calls = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));

    // Captures the path, the flags and the descriptor; a failed open returns -1 and does not
    // match. An open of "/a" with O_RDONLY|O_DIRECTORY that returns 7 gives /a, those flags and 7.
    static const QRegularExpression opened(QStringLiteral(R"re(openat\(AT_FDCWD, "([^"]*)", ([^)]*)\) = (\d+))re"));
    static const QRegularExpression synced(QStringLiteral(R"re((?:fsync|fdatasync)\((\d+)\)\s+= 0)re"));
    for (const SaveKind &kind : saveKinds()) {
        SCOPED_TRACE(kind.name);
        const QString target = kind.path(state);
        const QString folder = QFileInfo(target).absolutePath();
        // The last rename onto the file (the replacing save), then an open of
        // its folder and a sync of that descriptor.
        const auto placing = [](const QString &call) {
            // The substring rename also covers renameat and renameat2. linkat counts as well,
            // because it too gives a file a name.
            return call.contains(QLatin1String("rename")) || call.contains(QLatin1String("linkat"));
        };
        qsizetype renamed = -1;
        // There is no break: a later match overwrites the earlier one, which leaves the second
        // generation's rename. The quotes around the target keep longer names that start with it
        // from matching.
        for (qsizetype i = 0; i < calls.size(); ++i)
            if (calls.at(i).contains(QLatin1String("rename")) &&
                calls.at(i).contains(QStringLiteral("\"%1\"").arg(target)) &&
                calls.at(i).endsWith(QLatin1String("= 0")))
                renamed = i;
        ASSERT_GE(renamed, 0) << "no rename onto " << target.toStdString();
        bool syncedBefore = false;
        qsizetype i = renamed - 1;
        while (i >= 0 && placing(calls.at(i)))
            --i; // the link under the staging name
        // With a sync at 10, linkat at 11 and the rename at 12, i starts at 11, steps to 10 and
        // finds the sync. An earlier rename or link ends the search, so syncs made before it do
        // not count.
        for (; i >= 0 && !placing(calls.at(i)); --i)
            syncedBefore = syncedBefore || synced.match(calls.at(i)).hasMatch();
        EXPECT_TRUE(syncedBefore) << "the data was not synced before the file took its name";
        QString folderFd;
        bool folderSynced = false;
        // Descriptor numbers are reused, so the sync must name the one from the latest open of
        // this folder after the rename; a sync seen before such an open does not count.
        for (qsizetype j = renamed + 1; j < calls.size() && !placing(calls.at(j)); ++j) {
            const auto open = opened.match(calls.at(j));
            if (open.hasMatch() && QDir::cleanPath(open.captured(1)) == folder &&
                open.captured(2).contains(QLatin1String("O_DIRECTORY")))
                folderFd = open.captured(3);
            const auto sync = synced.match(calls.at(j));
            if (!folderFd.isEmpty() && sync.hasMatch() && sync.captured(1) == folderFd)
                folderSynced = true;
        }
        EXPECT_TRUE(folderSynced) << "the folder entry was not synced after the rename";
    }
}

} // namespace
