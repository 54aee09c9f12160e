// What only POSIX file systems hold: FIFOs, device files and mode bits.
#include "CliRun.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user "nobody", for whom a file without permissions cannot be read even when the tests run as root.
constexpr uid_t kNobody = 65534;

void asNobody(QProcess &process) {
    if (::geteuid() == 0)
        process.setChildProcessModifier([] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                ::_exit(127);
        });
}

// Named, exit 2, and never opened: a FIFO would wait for a writer.
TEST(CliSystem, InspectNamesAFifoAndADeviceWithoutOpeningThem) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString fifo = tmp.filePath(QStringLiteral("pipe.bin"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const std::pair<QString, QString> cases[] = {
        {fifo, fifo + QStringLiteral(": Is a FIFO")},
        {QStringLiteral("/dev/null"), QStringLiteral("/dev/null: Is a device")},
    };
    for (const auto &[given, said] : cases) {
        const CliRun run = runCli({QStringLiteral("inspect"), given});
        EXPECT_EQ(run.exitCode, 2) << given.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << given.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("cq40311-cli: ") + said + QLatin1Char('\n'));
    }
}

// A ParGen.xml without read permission cannot be read at all: exit 2, nothing
// written, whichever command needs it.
TEST(CliSystem, AFileWithoutPermissionIsUnreadable) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The tool run as "nobody" must reach the folder.
    ASSERT_TRUE(QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFile::ExeOther));
    const QString folder = tmp.filePath(QStringLiteral("Line3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString parGen = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    ParGenFile::write(parGen, ParGenSettings::dialogDefaults());
    ASSERT_TRUE(QFile::setPermissions(parGen, {}));
    const QString target = QDir(folder).filePath(QStringLiteral("out.eds"));
    for (const QStringList &line : parameterFileReaders(folder, target)) {
        const CliRun run = runCli(line, asNobody);
        EXPECT_EQ(run.exitCode, 2) << line.join(' ').toStdString();
        EXPECT_EQ(run.err, QStringLiteral("cq40311-cli: %1: Permission denied\n").arg(parGen))
            << line.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << line.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bin"))));
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
