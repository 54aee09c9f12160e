// What only Windows holds: the device names of every folder, named pipes, and
// files another program holds open without sharing them.
#include "CliRun.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

// Named, exit 2, and never opened: COM1 would open the port, a pipe would wait for its server.
TEST(CliSystem, InspectNamesDevicesAndPipesWithoutOpeningThem) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::pair<QString, const char *> cases[] = {
        {QStringLiteral("NUL"), "Is a device"},
        {QStringLiteral("COM1"), "Is a device"},
        {QStringLiteral("con"), "Is a device"},
        {tmp.filePath(QStringLiteral("nul.bin")), "Is a device"},
        {QStringLiteral("\\\\.\\pipe\\cq40311-none"), "Is a FIFO"},
    };
    for (const auto &[given, said] : cases) {
        const CliRun run = runCli({QStringLiteral("inspect"), given});
        EXPECT_EQ(run.exitCode, 2) << given.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << given.toStdString();
        EXPECT_EQ(run.err, QStringLiteral("cq40311-cli: %1: %2\n").arg(QDir::toNativeSeparators(given), said));
    }
}

// A file open in another program that shares it with no one (an editor
// holding it locked) cannot be read at all: exit 2, the file named, nothing written.
TEST(CliSystem, AFileAnotherProgramHoldsLockedIsUnreadable) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("Line3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString parGen = QDir(folder).filePath(QStringLiteral("ParGen.xml"));
    ParGenFile::write(parGen, ParGenSettings::dialogDefaults());
    const HANDLE held = ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(parGen).utf16()),
                                      GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const QString target = QDir(folder).filePath(QStringLiteral("out.eds"));
    for (const QStringList &line : parameterFileReaders(folder, target)) {
        const CliRun run = runCli(line);
        EXPECT_EQ(run.exitCode, 2) << line.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("cq40311-cli: %1: ").arg(QDir::toNativeSeparators(parGen))))
            << line.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << line.join(' ').toStdString();
    }
    ::CloseHandle(held);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bin"))));
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
