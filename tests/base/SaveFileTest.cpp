// The atomic save on its own, on both systems: a new file, a replaced one, names
// with blanks and letters outside ASCII, a path longer than Windows' plain limit,
// and failures that must keep the old file and leave nothing beside it.
#include "base/SaveFile.h"
#include "base/CqError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Every entry of a folder, hidden and system ones too.
QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(SaveFile, WritesANewFileAndReplacesAnOldOneWhole) {
    // Six folders of 50 letters: past the 260 characters of a plain Windows path.
    const QString deep = QStringList(6, QString(50, QLatin1Char('d'))).join(QLatin1Char('/'));
    const QString cases[] = {QStringLiteral("bank.bin"), QStringLiteral("Línea 3 ü/ParGen 名前.xml"),
                             deep + QStringLiteral("/bank.bin")};
    for (const QString &relative : cases) {
        SCOPED_TRACE(relative.toStdString());
        const QString path = dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QByteArray first = QByteArray(5000, 'a') + "first";
        writeFileAtomically(path, first);
        EXPECT_EQ(fileBytes(path), first);
        // Shorter than the first: no tail of the old file may survive.
        writeFileAtomically(path, "second");
        EXPECT_EQ(fileBytes(path), "second");
        writeFileAtomically(path, QByteArray());
        EXPECT_EQ(QFileInfo(path).size(), 0);
        EXPECT_EQ(entries(QFileInfo(path).absolutePath()), QStringList{QFileInfo(path).fileName()});
    }
}

// A save killed just before its file took the target's place leaves the staging
// name behind; the next save of that file must clear it, not trip over it.
TEST_F(SaveFile, ALeftoverStagingFileIsReplacedByTheNextSave) {
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    writeFileAtomically(path, "old");
    QFile leftover(stagingPath(path));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("half of a killed save");
    leftover.close();
    writeFileAtomically(path, "new");
    EXPECT_EQ(fileBytes(path), "new");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("ParGen.xml")});
}

// A save that cannot be done says which file and why, keeps whatever was there
// and leaves no temporary file.
TEST_F(SaveFile, AFailedSaveNamesTheFileAndLeavesTheFolderAsItWas) {
    const QString inMissingFolder = dir.filePath(QStringLiteral("gone/bank.bin"));
    const QString ontoAFolder = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    ASSERT_TRUE(QDir(ontoAFolder).mkdir(QStringLiteral("kept")));
    for (const QString &path : {inMissingFolder, ontoAFolder}) {
        SCOPED_TRACE(path.toStdString());
        try {
            writeFileAtomically(path, "bytes");
            ADD_FAILURE() << "the save was reported done";
        } catch (const CqError &e) {
            const QString prefix = QStringLiteral("Cannot save the file \"%1\": ").arg(QDir::toNativeSeparators(path));
            EXPECT_TRUE(e.message().startsWith(prefix)) << e.message().toStdString();
            EXPECT_GT(e.message().size(), prefix.size()) << "no reason given";
        }
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("bin")});
        EXPECT_EQ(entries(ontoAFolder), QStringList{QStringLiteral("kept")});
    }
}

} // namespace
