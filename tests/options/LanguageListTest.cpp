/*
 * Runs the language folder helpers against real files in a temporary folder and checks the
 * listing, the page arithmetic and the flag lookup. The fixture gives each of its tests a fresh
 * folder, so a test creates what it needs first and then compares what the helpers return. The
 * paging and name checks need no folder.
 */
#include "options/LanguageList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace {

// Windows, unlike Linux, holds no file named after a device, and lets only
// privileged users make symbolic links.
bool isWindows() {
    return QDir::separator() == QLatin1Char('\\');
}

// A symbolic link (QFile::link makes a shortcut on Windows, which is a plain
// file to all but the desktop shell); false when the system refused one.
bool makeSymLink(const QString &target, const QString &link) {
    std::error_code error;
    // The error_code overload reports a refusal instead of throwing. The target need not exist,
    // which is how Broken.lng can be made.
    std::filesystem::create_symlink(std::filesystem::path(target.toStdU16String()),
                                    std::filesystem::path(link.toStdU16String()), error);
    return !error;
}

class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
    void touch(const QString &name) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir;
};

// The suffix must be lower-case .lng after a usable name, so Upper.LNG, .lng and Evil..lng drop
// out. So do the device name, the folder, the read-only file and both links. Ignoring case puts
// b.lng before Deutsch.lng.
TEST_F(LanguageFolder, ListsWritableRegularLanguageFilesSortedWithoutCase) {
    for (const char *name : {"english.lng", "Deutsch.lng", "Italiano.lng", "ZH.lng", "b.lng", "Readme.txt", "x.lng.bak",
                             "Upper.LNG", ".lng", ".Hidden.lng", "Evil..lng"})
        touch(QLatin1String(name));
    if (!isWindows())
        touch(QStringLiteral("nul.lng"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.lng")));
    touch(QStringLiteral("Francais.lng"));
    ASSERT_TRUE(QFile::setPermissions(path(QStringLiteral("Francais.lng")),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const bool linked = makeSymLink(path(QStringLiteral("Italiano.lng")), path(QStringLiteral("Link.lng"))) &&
                        makeSymLink(path(QStringLiteral("Missing.lng")), path(QStringLiteral("Broken.lng")));
    // Only Windows may refuse the links; elsewhere a refusal would leave the link rule untested.
    ASSERT_TRUE(linked || isWindows());

    EXPECT_EQ(LanguageList::listFiles(dir.path()),
              QStringList({".Hidden.lng", "b.lng", "Deutsch.lng", "english.lng", "Italiano.lng", "ZH.lng"}));
}

TEST_F(LanguageFolder, MissingFolderGivesAnEmptyList) {
    EXPECT_TRUE(LanguageList::listFiles(path(QStringLiteral("nothing"))).isEmpty());
}

// Page counts round up: 7 files need 2 pages, with 6 slots on the first and 1 on the second. A
// name shorter than the suffix, such as "a", gives an empty language name.
TEST(LanguagePages, SixToAPage) {
    const std::tuple<int, int> pages[] = {{0, 0}, {1, 1}, {6, 1}, {7, 2}, {12, 2}, {13, 3}};
    for (const auto &[count, expected] : pages)
        EXPECT_EQ(LanguageList::pageCount(count), expected) << count;
    EXPECT_EQ(LanguageList::slotsOnPage(7, 1), 6);
    EXPECT_EQ(LanguageList::slotsOnPage(7, 2), 1);
    EXPECT_EQ(LanguageList::slotsOnPage(0, 1), 0);
    EXPECT_EQ(LanguageList::languageName(QStringLiteral("Italiano.lng")), "Italiano");
    EXPECT_EQ(LanguageList::languageName(QStringLiteral("a")), "");
}

// The steps build on one folder, so the default flag must be checked before Italiano.bmp exists.
TEST_F(LanguageFolder, FlagFallsBackToTheDefaultThenToNone) {
    EXPECT_EQ(LanguageList::flagPath(dir.path(), QStringLiteral("Italiano")), "");
    touch(QStringLiteral("DefaultFlag.bmp"));
    EXPECT_EQ(LanguageList::flagPath(dir.path(), QStringLiteral("Italiano")), path(QStringLiteral("DefaultFlag.bmp")));
    touch(QStringLiteral("Italiano.bmp"));
    EXPECT_EQ(LanguageList::flagPath(dir.path(), QStringLiteral("Italiano")), path(QStringLiteral("Italiano.bmp")));
    // A folder with a flag's name does not count as a flag.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Deutsch.bmp")));
    EXPECT_EQ(LanguageList::flagPath(dir.path(), QStringLiteral("Deutsch")), path(QStringLiteral("DefaultFlag.bmp")));
}

} // namespace
