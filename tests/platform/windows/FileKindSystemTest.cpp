#include "platform/FileKind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The names Windows keeps for devices, in any folder and with any extension,
// are devices and are never opened (COM1 would open the port); a name that
// only contains one is a file like any other. Pipes are named, not opened.
TEST(FileKind, NamesReservedDevicesAndPipesWithoutOpeningThem) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    for (const char *name : {"console.txt", "nul_file", "COM10"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    // Longer than the classic limit of 260 characters.
    const QString deep =
        dir.filePath(QString(120, QLatin1Char('a')) + QLatin1Char('/') + QString(120, QLatin1Char('b')));
    ASSERT_TRUE(dir.mkpath(deep));
    QFile longFile(deep + QStringLiteral("/bank.bin"));
    ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
    longFile.close();

    const struct {
        QString path;
        FileKind kind;
    } cases[] = {
        {QStringLiteral("NUL"), FileKind::Device},
        {QStringLiteral("con"), FileKind::Device},
        {dir.filePath(QStringLiteral("nul.txt")), FileKind::Device},
        {dir.filePath(QStringLiteral("Aux .bin")), FileKind::Device},
        {QStringLiteral("COM1"), FileKind::Device},
        {QStringLiteral("lpt9:"), FileKind::Device},
        {QStringLiteral("CONOUT$"), FileKind::Device},
        {QStringLiteral("\\\\.\\PhysicalDrive0"), FileKind::Device},
        {QStringLiteral("\\\\.\\pipe\\cq40311-none"), FileKind::Fifo},
        {QStringLiteral("//./pipe/cq40311-none"), FileKind::Fifo},
        {dir.filePath(QStringLiteral("console.txt")), FileKind::Regular},
        {dir.filePath(QStringLiteral("nul_file")), FileKind::Regular},
        {dir.filePath(QStringLiteral("COM10")), FileKind::Regular},
        {deep + QStringLiteral("/bank.bin"), FileKind::Regular},
        {deep, FileKind::Directory},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_EQ(fileKind(c.path, error), c.kind) << c.path.toStdString() << ": " << error.toStdString();
    }
}

} // namespace
