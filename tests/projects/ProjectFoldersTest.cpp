/*
 * Checks the rules for configuration names and folders without any dialog: creating and listing
 * folders, explaining a failed creation, finding an unwritable program folder, and matching a name
 * against a list. The Projects fixture gives each test a fresh temporary folder with a real
 * PROJECTS inside, so creation and listing run against the file system. Write access is passed in
 * as a flag or through a fake, apart from one test that uses the real probe. The ProjectNames
 * tests work on strings alone.
 */
#include "projects/ProjectFolders.h"
#include "Fakes.h"
#include "base/UComon.h"
#include "lang/DefaultTexts.h"
#include "platform/FolderAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class Projects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkdir("PROJECTS")); }
    QString projects() const { return QDir(dir.path()).filePath("PROJECTS"); }
    QString at(const QString &relative) const { return QDir(projects()).filePath(relative); }
    QStringList entries() const {
        return QDir(projects()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(Projects, CreatesTheFolderAndItsBin) {
    EXPECT_EQ(ProjectFolders::createConfiguration(projects(), "Line3"), ProjectFolders::Created);
    EXPECT_TRUE(QFileInfo(at("Line3")).isDir());
    EXPECT_TRUE(QFileInfo(at("Line3/bin")).isDir());
    EXPECT_FALSE(QFile::exists(at("Line3/ParGen.xml")));
}

TEST_F(Projects, NamesAreTakenAsTyped) {
    // Several names come close to a refused one: a blank in front but not at the end, two dots
    // inside but not alone, and CONSOLE or COM10, which only begin with a reserved device name.
    for (const char *name : {" Line 3", "Pump-2 (old)", "Ünïcode", ".hidden", "a..b", "CONSOLE", "COM10"}) {
        EXPECT_EQ(ProjectFolders::createConfiguration(projects(), QString::fromUtf8(name)), ProjectFolders::Created)
            << name;
        EXPECT_TRUE(QFileInfo(at(QString::fromUtf8(name))).isDir()) << name;
    }
}

TEST_F(Projects, RefusedNamesCreateNothing) {
    // One file and one folder are there beforehand, because a clash gives different outcomes: a
    // folder of that name is FolderExists, a file is CannotCreate, and both hold whatever the case
    // of the letters.
    QFile file(at("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(projects()).mkdir("Line3"));
    const std::pair<const char *, int> cases[] = {
        {"", ProjectFolders::NameEmpty},
        {"Line3", ProjectFolders::FolderExists},
        {"plain.txt", ProjectFolders::CannotCreate}, // a file of that name
        {".", ProjectFolders::CannotCreate},
        {"..", ProjectFolders::CannotCreate},
        {"../Outside", ProjectFolders::CannotCreate},
        {"a/b", ProjectFolders::CannotCreate},
        {"a\\b", ProjectFolders::CannotCreate},
        {"Line3/bin", ProjectFolders::CannotCreate},
        {"/tmp", ProjectFolders::CannotCreate},
        {"a\" EXTRA \"b", ProjectFolders::CannotCreate}, // would split the updater's quoted path
        // Names Windows cannot hold as folders are refused on both systems.
        {"c:probe_escape", ProjectFolders::CannotCreate}, // a drive on Windows
        {"a:b", ProjectFolders::CannotCreate},
        {"Line<3>", ProjectFolders::CannotCreate},
        {"a|b?*", ProjectFolders::CannotCreate},
        {"a.", ProjectFolders::CannotCreate},
        {" Line 3 ", ProjectFolders::CannotCreate},
        {"CON", ProjectFolders::CannotCreate},
        {"nul.txt", ProjectFolders::CannotCreate},
        {"Com1", ProjectFolders::CannotCreate},
        // Equal but for case: on Windows the same entry.
        {"LINE3", ProjectFolders::FolderExists},
        {"line3", ProjectFolders::FolderExists},
        {"PLAIN.TXT", ProjectFolders::CannotCreate},
    };
    for (const auto &[name, outcome] : cases)
        EXPECT_EQ(ProjectFolders::createConfiguration(projects(), QString::fromUtf8(name)), outcome) << name;
    EXPECT_EQ(entries(), QStringList({"Line3", "plain.txt"}));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("c:probe_escape")));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("Outside")));
    // Line3 must still have nothing in it: "Line3/bin" would have added a folder, and so would a
    // repeated "Line3" that filled in its bin.
    EXPECT_TRUE(QDir(at("Line3")).isEmpty());
}

TEST_F(Projects, MissingProjectsFolderRefuses) {
    const QString gone = QDir(dir.path()).filePath("NOPE");
    EXPECT_EQ(ProjectFolders::createConfiguration(gone, "Line3"), ProjectFolders::CannotCreate);
    EXPECT_FALSE(QFile::exists(gone));
}

// Sorted as Windows shows them, whatever order the file system keeps.
TEST_F(Projects, ListHoldsOnlyFoldersSortedWithoutRegardToCase) {
    for (const char *name : {"Pump", "LINE3", "alpha", ".hidden", "Line10", "beta"})
        ASSERT_TRUE(QDir(projects()).mkdir(name));
    QFile file(at("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Case is ignored but digits are compared one by one, so Line10 comes before LINE3 because 1
    // is less than 3. The dot puts .hidden first, and the file notes.txt is left out.
    EXPECT_EQ(ProjectFolders::listConfigurations(projects()),
              QStringList({".hidden", "alpha", "beta", "Line10", "LINE3", "Pump"}));
    EXPECT_TRUE(ProjectFolders::listConfigurations(QDir(dir.path()).filePath("NOPE")).isEmpty());
}

// What New says when a name that passes its rules still makes no folder.
TEST_F(Projects, WhyAFolderWasNotCreated) {
    QFile file(at("Taken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString gone = QDir(dir.path()).filePath("NOPE");
    // Write access is an argument, so read-only can be tried without changing rights on disk. The
    // order of the checks matters in the last case: CON is reported as CannotCreate even with
    // writable false, because a name that breaks the rules would fail in any folder.
    const struct {
        QString projects;
        const char *name;
        bool writable;
        int outcome;
    } cases[] = {
        {gone, "Line3", true, ProjectFolders::NoProjectsFolder},
        {projects(), "Taken", true, ProjectFolders::FileOfThatName},
        {projects(), "TAKEN", true, ProjectFolders::FileOfThatName},
        {projects(), "Line3", false, ProjectFolders::ProjectsReadOnly},
        // Nothing else explains it: the file system refused the name itself.
        {projects(), "Line3", true, ProjectFolders::CannotCreate},
        {projects(), "CON", false, ProjectFolders::CannotCreate},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFolders::whyNotCreated(c.projects, QLatin1String(c.name), c.writable), c.outcome) << c.name;

    const QStringList texts = defaultTexts();
    EXPECT_EQ(ProjectFolders::outcomeMessage(ProjectFolders::ProjectsReadOnly, texts, projects(), "Line3"),
              "Error! The folder " + QDir::toNativeSeparators(at("Line3")) +
                  " cannot be created: the program may not write in the PROJECTS folder");
    EXPECT_EQ(ProjectFolders::outcomeMessage(ProjectFolders::CannotCreate, texts, projects(), "Line3"),
              "Error! Name project is not valid");
}

// The program folder first: a read-only install is said once, naming it.
TEST(ReadOnlyInstall, NamesTheFirstFolderThatCannotBeWritten) {
    QTemporaryDir dir;
    UComon state(dir.path());
    state.createFolders();
    // An empty optional means that no folder is marked read-only. With both folders marked, only
    // the program folder is returned, which keeps the message to one.
    const struct {
        QStringList readOnly;
        std::optional<QString> said;
    } cases[] = {
        {{}, std::nullopt},
        {{state.Program_Folder}, state.Program_Folder},
        {{state.Program_Folder, state.Projects_Folder}, state.Program_Folder},
        {{state.Projects_Folder}, state.Projects_Folder},
    };
    for (const auto &c : cases) {
        FakeFolderAccess folders;
        for (const QString &f : c.readOnly)
            folders.makeReadOnly(f);
        EXPECT_EQ(ProjectFolders::readOnlyFolder(state, folders), c.said) << c.readOnly.join(' ').toStdString();
    }
}

// The real probe: a file can be made in the folder, and none is left behind.
TEST(ReadOnlyInstall, TheProbeLeavesNothingBehind) {
    QTemporaryDir dir;
    FolderAccess access;
    EXPECT_TRUE(access.canWrite(dir.path()));
    // Hidden has to be given, as the default filter of isEmpty() would miss a hidden leftover.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(access.canWrite(QDir(dir.path()).filePath("missing")));
    // An empty path must be refused outright, since QDir takes an empty path as the current
    // folder.
    EXPECT_FALSE(access.canWrite(QString()));
}

// A name that passes names an entry directly in its folder: never a path of its
// own, and never one of the program's resources (a leading ":" in Qt).
TEST(ProjectNames, PlainNamesStayInTheirFolder) {
    const QDir folder(QDir::rootPath() + QStringLiteral("cfg/LANGUAGE"));
    const std::pair<const char *, bool> cases[] = {
        {"Deutsch", true}, {"Line 3", true}, {"a:b", false}, {":", false},         {": x", false},
        {":flags", false}, {"..", false},    {"a/b", false}, {"", false},          {"/tmp", false},
        {"a\\b", false},   {"CON", false},   {"nul", false}, {"Italiano.", false},
    };
    for (const auto &[name, plain] : cases) {
        const QString n = QString::fromUtf8(name);
        EXPECT_EQ(UComon::isPlainFolderName(n), plain) << name;
        if (plain) {
            // Adding .lng and taking the parent again must lead back to the folder, which a name
            // with a separator or a leading ":" would not do.
            EXPECT_EQ(QFileInfo(folder.filePath(n + QStringLiteral(".lng"))).absolutePath(), folder.absolutePath())
                << name;
        }
    }
}

// preselection() and searchName() differ when nothing matches: the first falls back to index 0,
// the second gives -1. The first match wins, so "line3" gives 1 for LINE3 although index 2 is
// spelt exactly so. Ä and ä count as different, and "Line" does not match as a prefix. An empty
// list leaves no entry to fall back to, hence -1 from preselection() too.
TEST(ProjectNames, PreselectionComparesOnlyAToZWithoutCase) {
    const QStringList list = {"Pump", "LINE3", "line3", "Ä1", "Motor"};
    const std::pair<const char *, int> cases[] = {
        {"Line3", 1}, {"line3", 1}, {"PUMP", 0}, {"motor", 4}, {"Ä1", 3}, {"ä1", 0}, {"Gone", 0}, {"", 0}, {"Line", 0},
    };
    for (const auto &[name, index] : cases)
        EXPECT_EQ(ProjectFolders::preselection(list, QString::fromUtf8(name)), index) << name;
    EXPECT_EQ(ProjectFolders::searchName(list, "Gone"), -1);
    EXPECT_EQ(ProjectFolders::searchName(list, QString::fromUtf8("ä1")), -1);
    EXPECT_EQ(ProjectFolders::preselection({}, "Line3"), -1);
}

TEST(ProjectNames, NameOfTheActiveFolder) {
    EXPECT_EQ(ProjectFolders::nameOfFolder("/p/PROJECTS", "/p/PROJECTS/Line3"), "Line3");
    // Blanks at both ends are kept, since they are part of the name, and an empty folder path
    // gives an empty name.
    EXPECT_EQ(ProjectFolders::nameOfFolder("/p/PROJECTS", "/p/PROJECTS/ Line 3 "), " Line 3 ");
    EXPECT_EQ(ProjectFolders::nameOfFolder("/p/PROJECTS", ""), "");
}

} // namespace
