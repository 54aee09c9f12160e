#include "platform/StartProgram.h"
#include "ProcessProbe.h"
#include "base/CqError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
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

// A stand-in updater that records its arguments, one per line, installed in a
// program folder whose path holds blanks and letters outside ASCII, as an
// installation under "Program Files" or a user's own folder does.
class Updater : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_RECORD_ARGUMENTS), program()));
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return dir.filePath(QStringLiteral("Program Files/Cfg é 名前")); }
    QString program() const {
        return QDir(folder()).filePath(QStringLiteral("TCP_40311_Update") + QStringLiteral(CQ_EXE_SUFFIX));
    }
    // The program sleeps this long after recording its arguments.
    void sleepFor(int ms) const {
        QFile f(QDir(folder()).filePath(QStringLiteral("sleep-ms.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(ms));
    }
    QString record() const { return QDir(folder()).filePath(QStringLiteral("arguments.txt")); }
    QStringList recorded() const {
        QFile f(record());
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("(nothing recorded)")};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }
    // A path below the program folder as the caller passes it: in the system's spelling.
    QString native(const char *relative) const {
        return QDir::toNativeSeparators(QDir(folder()).filePath(QString::fromUtf8(relative)));
    }
    QTemporaryDir dir;
};

// The command line reaches the program as the wizard built it: quoted paths stay
// one argument each, with their blanks and letters, and a blank typed into an
// address field splits the address.
TEST_F(Updater, PassesEachArgumentAsTheCommandLineGroupsIt) {
    const QString firmware = native("MASTER/sim40311.sim");
    const QString bank = native("PROJECTS/Línea 3 ü/bin/bank.bin");
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral(R"(127.0.0.1 2007 FW NO PW PR "%1" "%2")").arg(firmware, bank),
         {"127.0.0.1", "2007", "FW", "NO", "PW", "PR", firmware, bank}},
        {QStringLiteral(R"(127 .0.0.1 2007 NO NO NO NO "%1" "%2")").arg(firmware, bank),
         {"127", ".0.0.1", "2007", "NO", "NO", "NO", "NO", firmware, bank}},
        {QStringLiteral(R"("" x"y z"w)"), {"", "xy zw"}},
    };
    for (const auto &[parameters, expected] : cases) {
        StartProgram starter;
        starter.startAndWait(program(), parameters);
        EXPECT_EQ(recorded(), expected) << parameters.toStdString();
        EXPECT_TRUE(processEnded(starter.lastProcessId())) << "the ended program must be reaped";
        QFile::remove(record());
    }
}

TEST_F(Updater, WaitsUntilTheProgramEnds) {
    sleepFor(1000);
    StartProgram starter;
    QElapsedTimer timer;
    timer.start();
    starter.startAndWait(program(), QStringLiteral("x"));
    const qint64 took = timer.elapsed();
    EXPECT_GE(took, 1000);
    // Starting a process takes up to half a second under an emulation layer.
    EXPECT_LT(took, 2000);
    EXPECT_EQ(recorded(), QStringList({"x"}));
    EXPECT_TRUE(processEnded(starter.lastProcessId())) << "the ended program must be reaped";
}

// A program that cannot start must say so at once, naming the file and the
// reason; a silent return would let the user believe the update ran.
TEST_F(Updater, MissingOrUnstartableProgramFailsAtOnceNamingFileAndReason) {
    const QString missing = QDir(folder()).filePath(QStringLiteral("Missing") + QStringLiteral(CQ_EXE_SUFFIX));
    const QString notAProgram = QDir(folder()).filePath(QStringLiteral("Text") + QStringLiteral(CQ_EXE_SUFFIX));
    QFile f(notAProgram);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a program\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    StartProgram starter;
    for (const QString &path : {missing, notAProgram}) {
        SCOPED_TRACE(path.toStdString());
        QElapsedTimer timer;
        timer.start();
        try {
            starter.startAndWait(path, QStringLiteral("a b"));
            ADD_FAILURE() << "a program that cannot start was reported as started";
        } catch (const CqError &e) {
            const QString prefix = QStringLiteral("Cannot start %1: ").arg(QDir::toNativeSeparators(path));
            ASSERT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
            const QString reason = e.message().mid(prefix.size());
            if (path == missing)
                EXPECT_EQ(reason, QStringLiteral("the file does not exist"));
            else
                EXPECT_TRUE(!reason.isEmpty() && reason != QStringLiteral("the file does not exist") &&
                            !reason.contains(QLatin1String("%1")))
                    << "the system's reason, whole: " << reason.toStdString();
        }
        EXPECT_EQ(starter.lastProcessId(), -1);
        // At once: far below any wait for a running program.
        EXPECT_LT(timer.elapsed(), 1000);
    }
}

TEST_F(Updater, AProgramRunningPastTheLimitIsLeftRunningAndReapedLater) {
    sleepFor(1500);
    StartProgram starter(200);
    QElapsedTimer timer;
    timer.start();
    starter.startAndWait(program(), QStringLiteral("x"));
    EXPECT_LT(timer.elapsed(), 1000);
    const qint64 pid = starter.lastProcessId();
    ASSERT_GT(pid, 0);
    EXPECT_FALSE(processEnded(pid)) << "the program must not be killed";
    // It ends on its own 1.5 s after the start; then nothing of it may remain.
    for (int i = 0; i < 400 && !processEnded(pid); ++i)
        QThread::msleep(10);
    EXPECT_TRUE(processEnded(pid)) << "the ended program stayed behind";
    EXPECT_EQ(recorded(), QStringList({"x"}));
}

} // namespace
