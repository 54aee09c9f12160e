/*
 * Checks fileKind on real paths in a temporary folder, where the result is either a kind with an
 * empty error or no kind with an error text.
 */
#include "platform/FileKind.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What both systems hold; the kinds only one of them has are in the per-system files.
TEST(FileKind, TellsFilesFoldersDevicesAndWhatIsMissing) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    // The blank and the letters outside ASCII make a lossy path conversion show up as a missing
    // file.
    ASSERT_TRUE(dir.mkpath(QStringLiteral("L\u00EDnea \u540D\u524D")));
    const QString file = dir.filePath(QStringLiteral("L\u00EDnea \u540D\u524D/bank.bin"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("x") == 1);
    f.close();
    const QString noSuch = QStringLiteral("No such file or directory");
    const struct {
        QString path;
        std::optional<FileKind> kind;
        QString error;
    } cases[] = {
        {file, FileKind::Regular, {}},
        {dir.filePath(QStringLiteral("L\u00EDnea \u540D\u524D")), FileKind::Directory, {}},
        {tmp.path(), FileKind::Directory, {}},
        {QProcess::nullDevice(), FileKind::Device, {}},
        {dir.filePath(QStringLiteral("missing.bin")), std::nullopt, noSuch},
        {dir.filePath(QStringLiteral("missing/bank.bin")), std::nullopt, noSuch},
        {QString(), std::nullopt, noSuch},
    };
    for (const auto &c : cases) {
        // A fresh string for each case keeps an earlier message from leaking into the comparison,
        // and a success must leave it empty.
        QString error;
        EXPECT_EQ(fileKind(c.path, error), c.kind) << c.path.toStdString();
        EXPECT_EQ(error, c.error) << c.path.toStdString();
    }
}

} // namespace
