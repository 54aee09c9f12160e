/*
 * Tests the rule for names that can be used on both Windows and other systems, first for single
 * names and then for whole paths. One table of names drives two tests: the first compares the
 * refusal given with the one expected, the second creates a real folder for each accepted name.
 * The path tests then cover what differs from single names, such as dot steps, roots and
 * separators.
 */
#include "base/PortableName.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using PortableName::Refusal;

struct NameCase {
    QString name;
    // Empty means the name is accepted; otherwise the one reason that must be reported.
    std::optional<Refusal> refusal;
};

// Puts the character in as a QChar, because a NUL inside a C string literal would end the name
// early.
QString withChar(const char *before, char16_t c, const char *after) {
    return QString::fromUtf8(before) + QChar(c) + QString::fromUtf8(after);
}

// Where two reasons could fit, the row fixes which one wins: "Con." is refused for its ending, not
// as a device name, and three blanks count as an ending, not as empty. Accepted names must differ
// from one another, since each becomes a folder in the same parent and making one twice fails.
const NameCase kNames[] = {
    // Names both systems hold as they are.
    {"Line3", {}},
    {" Line 3", {}}, // a leading blank stays part of the name
    {"Pump-2 (old)", {}},
    {QString::fromUtf8("Ünïcode 名前"), {}},
    {".hidden", {}},
    {"a..b", {}},
    {"Line&3 #1 $x %y 'z'", {}},
    // Device words that are no device name.
    {"CONSOLE", {}},
    {"COM10", {}},
    {"LPT", {}},
    {"NULL.txt", {}},
    {"xCON", {}},
    {"CON_1", {}},
    {QString::fromUtf8("COM¹0"), {}},
    {QString::fromUtf8("COM⁴"), {}},
    {"", Refusal::Empty},
    // Separators, drives and streams, wildcards, redirections, quotes, controls.
    {"a/b", Refusal::Character},
    {"a\\b", Refusal::Character},
    {"/tmp", Refusal::Character},
    {"../Outside", Refusal::Character},
    {"c:probe_escape", Refusal::Character},
    {"a:b", Refusal::Character},
    {":flags", Refusal::Character},
    {":", Refusal::Character},
    {"Line<3> & B", Refusal::Character},
    {"Line3\" EXTRA \"x", Refusal::Character},
    {"a|b", Refusal::Character},
    {"a?b", Refusal::Character},
    {"a*", Refusal::Character},
    {withChar("a", u'\0', "b"), Refusal::Character},
    {withChar("Line", 1, "3"), Refusal::Character},
    {withChar("a", u'\t', "b"), Refusal::Character},
    {withChar("a", 0x1F, ""), Refusal::Character},
    // Endings Windows drops.
    {"a.", Refusal::Ending},
    {"a ", Refusal::Ending},
    {" Line 3 ", Refusal::Ending},
    {"name.txt.", Refusal::Ending},
    {"Con.", Refusal::Ending},
    {".", Refusal::Ending},
    {"..", Refusal::Ending},
    {"   ", Refusal::Ending},
    // Device names, in any case, with any extension, blanks before the dot dropped.
    {"CON", Refusal::DeviceName},
    {"con", Refusal::DeviceName},
    {"Prn", Refusal::DeviceName},
    {"aux", Refusal::DeviceName},
    {"NUL", Refusal::DeviceName},
    {"nul.txt", Refusal::DeviceName},
    {"Con .x", Refusal::DeviceName},
    {"CON.tar.gz", Refusal::DeviceName},
    {"COM0", Refusal::DeviceName},
    {"com9", Refusal::DeviceName},
    {"LPT0", Refusal::DeviceName},
    {"Lpt5.log", Refusal::DeviceName},
    {QString::fromUtf8("COM¹"), Refusal::DeviceName},
    {QString::fromUtf8("lpt²"), Refusal::DeviceName},
    {QString::fromUtf8("COM³.x"), Refusal::DeviceName},
    {"CONIN$", Refusal::DeviceName},
    {"conout$.txt", Refusal::DeviceName},
};

// Makes control characters readable in failure messages: a tab comes out as \x09, a NUL as \x00.
std::string shown(const QString &name) {
    QString out;
    for (QChar c : name)
        out += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')) : QString(c);
    return out.toStdString();
}

TEST(PortableNames, EachNameIsRefusedForItsReasonOrTaken) {
    for (const NameCase &c : kNames) {
        EXPECT_EQ(PortableName::refusal(c.name), c.refusal) << shown(c.name);
        // The yes-or-no form must agree with the detailed one for each row.
        EXPECT_EQ(PortableName::isPortable(c.name), !c.refusal) << shown(c.name);
    }
}

// What the rule takes is a real folder directly in its parent on this system,
// and joining it to a folder never leaves that folder.
TEST(PortableNames, ATakenNameIsAFolderDirectlyInItsParent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    for (const NameCase &c : kNames) {
        if (c.refusal)
            continue;
        ASSERT_TRUE(parent.mkdir(c.name)) << shown(c.name);
        const QFileInfo made(parent.filePath(c.name));
        EXPECT_TRUE(made.isDir()) << shown(c.name);
        EXPECT_EQ(made.absolutePath(), parent.absolutePath()) << shown(c.name);
        EXPECT_EQ(made.fileName(), c.name) << shown(c.name);
        // Only the path is worked out here, no such file is made: adding an extension must not
        // move the result out of the parent.
        EXPECT_EQ(QFileInfo(parent.filePath(c.name + QStringLiteral(".lng"))).absolutePath(), parent.absolutePath())
            << shown(c.name);
    }
}

// The steps "." and ".." pass inside a path although they are refused as names, and doubled or
// trailing slashes do no harm. An entirely empty path is refused, and one bad step in the middle,
// as in "a/CON/b", refuses the whole.
TEST(PortablePaths, EveryStepIsAPortableName) {
    const std::pair<const char *, bool> cases[] = {
        {"Line1", true},     {"../Line 2", true},   {"fw/sim.sim", true}, {"/abs/Line3", true},
        {"./a/../b/", true}, {"a//b", true},        {"/", true},          {"", false},
        {":Line4", false},   {"c:probe", false},    {"x/c:probe", false}, {"a/CON/b", false},
        {"a./b", false},     {"fw/nul.sim", false}, {"a/b?", false},      {"Line 3 /bin", false},
    };
    for (const auto &[path, portable] : cases)
        EXPECT_EQ(PortableName::isPortablePath(QString::fromUtf8(path)), portable) << path;
}

// A backslash separates steps and a drive is a root only where the system says so.
TEST(PortablePaths, SeparatorsAndDrivesAreTheSystemsOwn) {
    // The native separator tells the systems apart at run time, so the same expectations serve
    // both.
    const bool windows = QDir::separator() == QLatin1Char('\\');
    EXPECT_EQ(PortableName::isPortablePath(QStringLiteral("a\\b")), windows);
    EXPECT_EQ(PortableName::isPortablePath(QStringLiteral("C:/Cfg/Line3")), QDir::isAbsolutePath("C:/Cfg"));
    EXPECT_EQ(PortableName::isPortablePath(QStringLiteral("C:\\Cfg\\Line3")), windows);
    // Refused everywhere, for different reasons: with backslash as separator the last step is a
    // device name, elsewhere the backslashes and the colon are refused characters.
    EXPECT_FALSE(PortableName::isPortablePath(QStringLiteral("C:\\Cfg\\CON")));
    // A drive without a separator after it is no root, so the colon is refused on either system.
    EXPECT_FALSE(PortableName::isPortablePath(QStringLiteral("C:Cfg")));
}

} // namespace
