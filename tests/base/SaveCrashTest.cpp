// Kills a process that saves every kind of file in a loop (SIGKILL at random
// moments) and checks after each kill that each file is one whole version, the
// reported one or the one being written, and that nothing else was left behind.
#include "SaveKinds.h"

#include "base/SaveFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

// 300 kills are bounded by a minute; a loaded machine (or the sanitizer build)
// stops at the time limit, which must still leave a meaningful number.
constexpr int kKills = 300;
constexpr qint64 kTimeLimitMs = 50'000;
constexpr int kAtLeastKills = 50;

// Every file below root that is neither one the program saves nor (with
// staging) the staging name of one: a temporary file left behind by a killed
// save that no later save removes.
QStringList strayFiles(const QString &root, const UComon &state, bool staging) {
    QSet<QString> expected;
    for (const SaveKind &kind : saveKinds()) {
        expected.insert(QDir::cleanPath(kind.path(state)));
        if (staging)
            expected.insert(QDir::cleanPath(stagingPath(kind.path(state))));
    }
    QStringList stray;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        if (!expected.contains(path))
            stray << path;
    }
    return stray;
}

struct WriterRun {
    std::vector<int> reported; // per kind: the last generation this run reported saved, 0 = none
    QByteArray errors;
};

int lines(const QByteArray &out) {
    return static_cast<int>(out.count('\n'));
}

// Starts the writer at generation first, lets it report saves done, kills it
// delay later and collects what it reported.
WriterRun killWriterAfter(const QString &root, int first, int saves, std::chrono::microseconds delay) {
    QProcess writer;
    writer.start(QStringLiteral(CQ_SAVE_CRASH_WRITER), {root, QString::number(first)});
    WriterRun run{std::vector<int>(saveKinds().size(), 0), {}};
    if (!writer.waitForStarted(10'000)) {
        run.errors = "the writer did not start";
        return run;
    }
    // "ready", then one line per save done.
    QByteArray out;
    while (lines(out) < 1 + saves && writer.waitForReadyRead(10'000))
        out += writer.readAllStandardOutput();
    std::this_thread::sleep_for(delay);
    writer.kill(); // SIGKILL
    writer.waitForFinished(10'000);
    out += writer.readAllStandardOutput();
    run.errors = writer.readAllStandardError();
    if (writer.exitStatus() != QProcess::CrashExit)
        run.errors += "the writer ended by itself with exit code " + QByteArray::number(writer.exitCode());
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            run.reported.at(parts.at(0).toInt()) = parts.at(1).toInt();
    }
    return run;
}

TEST(SaveUnderKill, EveryFileIsWholeOldOrWholeNewAndNothingIsLeftBehind) {
    // A killed process leaves the kernel's view of the files, whatever the
    // disk: in memory (tmpfs) the syncs cost nothing and the kills come faster.
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir dir(QFileInfo(memory).isWritable() ? memory + QStringLiteral("/cq-save-kill-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/cq-save-kill-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const UComon state = saveState(dir.path());
    const int kindCount = static_cast<int>(saveKinds().size());
    // Per kind the generation the file held at the last look; 0 = no file yet.
    std::vector<int> onDisk(kindCount, 0);
    std::vector<int> changes(kindCount, 0);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // Kills after any number of saves of the first two generations, and a
    // delay about as long as one save: spread over every kind and every step of a save.
    std::uniform_int_distribution<int> savesDone(0, 2 * static_cast<int>(saveKinds().size()) - 1);
    std::uniform_int_distribution<int> delayUs(0, 4'000);
    SCOPED_TRACE("random seed " + std::to_string(seed));

    QElapsedTimer clock;
    clock.start();
    int kills = 0;
    int next = 1;
    qsizetype staged = 0;
    for (; kills < kKills && clock.elapsed() < kTimeLimitMs; ++kills) {
        const WriterRun run =
            killWriterAfter(dir.path(), next, savesDone(random), std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(run.errors.isEmpty()) << "kill " << kills << ": " << run.errors.constData();
        int newest = 0;
        for (int k = 0; k < kindCount; ++k) {
            const SaveKind &kind = saveKinds().at(k);
            SCOPED_TRACE(std::string(kind.name) + " after kill " + std::to_string(kills));
            const int reported = run.reported.at(k);
            // A save this run reported done must be on the disk, else the earlier
            // state; either way the save in progress may have completed unreported.
            const int before = reported > 0 ? reported : onDisk.at(k);
            const int inProgress = reported > 0 ? reported + 1 : next;
            const QString path = kind.path(state);
            int found = -1;
            if (!QFile::exists(path)) {
                if (before == 0)
                    found = 0;
            } else {
                const QByteArray bytes = fileBytes(path);
                if (before > 0 && bytes == kind.bytes(state, before))
                    found = before;
                else if (bytes == kind.bytes(state, inProgress))
                    found = inProgress;
                EXPECT_TRUE(kind.readsBack(state));
            }
            ASSERT_NE(found, -1) << "the file is neither generation " << before << " nor " << inProgress;
            changes.at(k) += found != onDisk.at(k);
            onDisk.at(k) = found;
            newest = std::max({newest, reported, found});
        }
        // A save killed between link and rename leaves its finished file under
        // the staging name, which the next save of that file takes away.
        const QStringList stray = strayFiles(dir.path(), state, true);
        ASSERT_TRUE(stray.isEmpty()) << "after kill " << kills << ": " << stray.join(' ').toStdString();
        staged += strayFiles(dir.path(), state, false).size();
        next = std::max(next, newest + 1);
    }
    const qint64 ms = clock.elapsed();
    // One generation saved to the end: every file whole and nothing else left.
    QProcess writer;
    writer.start(QStringLiteral(CQ_SAVE_CRASH_WRITER), {dir.path(), QString::number(next), QStringLiteral("1")});
    ASSERT_TRUE(writer.waitForFinished(30'000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();
    for (const SaveKind &kind : saveKinds())
        EXPECT_EQ(fileBytes(kind.path(state)), kind.bytes(state, next)) << kind.name;
    EXPECT_EQ(strayFiles(dir.path(), state, false), QStringList());

    std::cout << "[          ] " << kills << " kills in " << ms << " ms over " << next - 1 << " generations; " << staged
              << " times a finished file under the staging name;";
    for (int k = 0; k < kindCount; ++k)
        std::cout << " " << saveKinds().at(k).name << " changed " << changes.at(k) << "x";
    std::cout << "\n";
    EXPECT_GE(kills, kAtLeastKills) << "too few kills within the time limit to prove anything";
    // Kills must have landed while files were being replaced, not only between runs.
    for (int k = 0; k < kindCount; ++k)
        EXPECT_GT(changes.at(k), kills / 10) << saveKinds().at(k).name;
}

} // namespace
