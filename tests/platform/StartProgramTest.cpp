/*
 * Checks how a parameter line is split into arguments and how a program is started with them and
 * waited for. The fixture writes a small shell script that records its arguments and then sleeps,
 * so a test can compare what arrived, measure the wait and see whether the ended process was
 * reaped. Covered are a normal end, two kinds of failed start, and a program that outlasts the
 * time limit.
 */
#include "platform/StartProgram.h"
#include "base/CqError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(StartProgram, SplitsParametersLikeTheWindowsCommandLine) {
    // Quotes group text and disappear, even inside a word: x"y z"w is the single argument xy zw.
    // An empty pair gives an empty argument, and an unclosed quote runs to the end of the line.
    // Shell characters such as $( and | stay plain text.
    const std::pair<const char *, QStringList> cases[] = {
        {R"(192.168.2.205 2007 FW FR PW PR "/p/MASTER/sim40311.sim" "/p/bin/bank.bin")",
         {"192.168.2.205", "2007", "FW", "FR", "PW", "PR", "/p/MASTER/sim40311.sim", "/p/bin/bank.bin"}},
        {R"(192 .168.2.205 2007 "/my cfg/a b.sim")", {"192", ".168.2.205", "2007", "/my cfg/a b.sim"}},
        {"  a   b  ", {"a", "b"}},
        {R"(x"y z"w)", {"xy zw"}},
        {R"("" a)", {"", "a"}},
        {R"(a "b c)", {"a", "b c"}},
        {"a\tb", {"a", "b"}},
        {R"($(rm -rf x) ; `id` | > *)", {"$(rm", "-rf", "x)", ";", "`id`", "|", ">", "*"}},
        {"", {}},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(StartProgram::splitParameters(QLatin1String(line)), expected) << line;
}

// A stand-in updater in a temporary program folder that records its arguments, one
// per line, and exits after the given time.
class Updater : public ::testing::Test {
protected:
    QString program() const { return QDir(dir.path()).filePath(QStringLiteral("TCP_40311_Update")); }
    QString record() const { return QDir(dir.path()).filePath(QStringLiteral("arguments.txt")); }
    void install(const char *sleep) {
        QFile f(program());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // printf repeats its format for each argument, which puts each on its own line. The record
        // is written before the sleep, so it does not depend on how long the script runs.
        f.write(QByteArray("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\nsleep ") + sleep +
                "\n");
        // Closing writes out the buffer, and Linux refuses to execute a file that is still open
        // for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList recorded() const {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        // The record ends with a newline, so splitting "a\nb\n" gives a, b and an empty piece,
        // which is dropped here.
        lines.removeLast();
        return lines;
    }
    // Signal 0 delivers nothing and only tests whether the process exists. A zombie still exists,
    // so ESRCH appears only after the ended process has been reaped.
    static bool gone(qint64 pid) { return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }
    QTemporaryDir dir;
};

TEST_F(Updater, WaitsForTheProgramAndPassesEachArgumentUnchanged) {
    install("1");
    StartProgram starter;
    QElapsedTimer timer;
    timer.start();
    starter.startAndWait(program(), QStringLiteral(R"(127.0.0.1 2007 FW NO PW PR "/my cfg/MASTER/sim40311.sim" )"
                                                   R"("/my cfg/PROJECTS/Line3/bin/bank.bin")"));
    const qint64 took = timer.elapsed();
    // The script sleeps one second, so an earlier return would mean that its end was not awaited;
    // the upper bound keeps the delay after its end short.
    EXPECT_GE(took, 1000);
    EXPECT_LT(took, 1500);
    EXPECT_EQ(recorded(), QStringList({"127.0.0.1", "2007", "FW", "NO", "PW", "PR", "/my cfg/MASTER/sim40311.sim",
                                       "/my cfg/PROJECTS/Line3/bin/bank.bin"}));
    EXPECT_TRUE(gone(starter.lastProcessId())) << "the ended program must be reaped";
}

// A program that cannot start must say so at once, naming the file and the
// reason; a silent return would let the user believe the update ran.
TEST_F(Updater, MissingOrUnstartableProgramFailsAtOnceNamingFileAndReason) {
    StartProgram starter;
    QElapsedTimer timer;
    timer.start();
    try {
        starter.startAndWait(program(), QStringLiteral("a b"));
        ADD_FAILURE() << "a missing program was reported as started";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot start %1: the file does not exist").arg(program()));
    }
    // No process came into being, so there is no id to report.
    EXPECT_EQ(starter.lastProcessId(), -1);
    QFile f(program());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // If this script ran in spite of the missing permission, it would leave the record file that
    // the last check looks for.
    f.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/arguments.txt\"\n");
    f.close();
    // Without any execute bit even root may not run the file, so the refusal does not depend on
    // the user.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    try {
        starter.startAndWait(program(), QStringLiteral("a b"));
        ADD_FAILURE() << "a program without execute permission was reported as started";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot start %1: Permission denied").arg(program()));
    }
    EXPECT_EQ(starter.lastProcessId(), -1);
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_FALSE(QFile::exists(record()));
}

TEST_F(Updater, AProgramRunningPastTheLimitIsLeftRunningAndReapedLater) {
    install("1");
    // The limit of 200 ms runs out long before the script's one second of sleep.
    StartProgram starter(200);
    QElapsedTimer timer;
    timer.start();
    starter.startAndWait(program(), QStringLiteral("x"));
    EXPECT_LT(timer.elapsed(), 500);
    const qint64 pid = starter.lastProcessId();
    // kill() takes zero and negative ids as process groups, so gone() is meaningful only for a
    // positive id.
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(gone(pid)) << "the program must not be killed";
    // It ends on its own about a second after the start; then nothing of it may remain.
    for (int i = 0; i < 300 && !gone(pid); ++i)
        QThread::msleep(10);
    // The loop above allows up to 300 times 10 ms, about 3 s, while the starter is still in scope.
    EXPECT_TRUE(gone(pid)) << "the ended program stayed behind as a zombie";
    EXPECT_EQ(recorded(), QStringList({"x"}));
}

} // namespace
