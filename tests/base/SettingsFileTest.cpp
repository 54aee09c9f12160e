/*
 * Checks the settings file at two levels: as bytes, through serialize and parse, and on the disk,
 * through a UComon whose program folder is a temporary one. The byte tests pin the exact text
 * written and show that an item which cannot be read falls back to its default without disturbing
 * the others. The disk tests cover loading, saving, a save that fails halfway, and which
 * remembered project name may become active at start-up. Expected values mostly start from a
 * default SettingsValues, so a changed default shows up in many tests at once.
 */
#include "base/SettingsFile.h"
#include "BadInput.h"
#include "base/UComon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The literals join into one line without blanks between the elements. An empty project name is
// written as a self-closed element and a flag that is off as 0.
const QByteArray kDefaultsBytes =
    "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
    "<lastlang><language>English</language></lastlang><lastinternet><enable_internet>0</enable_internet>"
    "<enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// Compares the whole text, so a changed default, element order or spacing fails here.
TEST(SettingsFile, DefaultsWrittenByteForByte) {
    EXPECT_EQ(SettingsFile::serialize(SettingsValues{}), kDefaultsBytes);
}

// Besides the round trip, this looks at the bytes themselves, since a writer and a reader that
// share a mistake would still agree with each other.
TEST(SettingsFile, RoundTripOfEveryItem) {
    SettingsValues v;
    v.projectname = QString::fromUtf8("Line 3 äö");
    v.ipaddress = "10.0.0.7";
    v.language = "Italiano";
    v.enable_internet = true;
    v.enable_jump_field_tables = true;
    const QByteArray bytes = SettingsFile::serialize(v);
    // C3 A4 and C3 B6 are ä and ö in UTF-8.
    EXPECT_TRUE(bytes.contains("<projectname>Line 3 \xC3\xA4\xC3\xB6</projectname>"));
    // The middle flag stays off between two that are on, so flags written in each other's place
    // would show.
    EXPECT_TRUE(bytes.contains("<enable_internet>1</enable_internet><enable_update>0</enable_update>"
                               "<enable_jump_field_tables>1</enable_jump_field_tables>"));
    EXPECT_FALSE(bytes.startsWith("<?xml"));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_EQ(SettingsFile::parse(bytes), v);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ReadCase {
    const char *name;
    QByteArray bytes;
    SettingsValues expected;
};

// Starts from the defaults, so a case spells out just the items its file sets.
SettingsValues with(const std::function<void(SettingsValues &)> &change) {
    SettingsValues v;
    change(v);
    return v;
}

// GoogleTest finds this by the argument's type, so it must stay in the namespace of ReadCase; a
// failure then shows the case's name and not a dump of its bytes.
void PrintTo(const ReadCase &c, std::ostream *os) {
    *os << c.name;
}

class SettingsRead : public ::testing::TestWithParam<ReadCase> {};

// Compares all items, so a case also fails when a bad item spoils another one.
TEST_P(SettingsRead, TakesEachItemOnItsOwn) {
    EXPECT_EQ(SettingsFile::parse(GetParam().bytes), GetParam().expected);
}

// An element that is present but empty gives an empty text, while a missing one gives the default.
// The root's name does not matter, but the names and levels below it do. Of the flag texts "true",
// "01", " 1" and "1", only the last switches a flag on. The binary case passes its length because
// its first byte is zero, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRead,
    ::testing::Values(
        ReadCase{"Empty", "", SettingsValues{}},
        ReadCase{"NotWellFormed", "<Conf_Settings><lastproj>", SettingsValues{}},
        ReadCase{"Binary", QByteArray("\x00\xFF\x13\x37", 4), SettingsValues{}},
        ReadCase{"OnlyRoot", "<Conf_Settings/>", SettingsValues{}},
        ReadCase{"EmptyIpIsEmpty", "<C><lastipadd><ipaddress></ipaddress></lastipadd></C>",
                 with([](auto &v) { v.ipaddress = ""; })},
        ReadCase{"EmptyLanguageIsEmpty", "<C><lastlang><language/></lastlang></C>",
                 with([](auto &v) { v.language = ""; })},
        ReadCase{"OtherRootName", "<Anything><lastproj><projectname>Pump</projectname></lastproj></Anything>",
                 with([](auto &v) { v.projectname = "Pump"; })},
        ReadCase{"FlagsOnlyForExactOne",
                 "<C><lastinternet><enable_internet>true</enable_internet><enable_update>01</enable_update>"
                 "<enable_jump_field_tables> 1</enable_jump_field_tables>"
                 "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></C>",
                 with([](auto &v) { v.Double_Click_Auto_Size = true; })},
        ReadCase{"WrongCaseElementIsMissing", "<C><LastProj><projectname>X</projectname></LastProj></C>",
                 SettingsValues{}},
        ReadCase{"ElementAtWrongLevelIsMissing", "<C><projectname>X</projectname></C>", SettingsValues{}},
        ReadCase{"WithDeclarationAndComment",
                 "<?xml version=\"1.0\"?><!-- c --><C><lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd></C>",
                 with([](auto &v) { v.ipaddress = "1.2.3.4"; })},
        ReadCase{"BlankOnlyTextsAreKept",
                 "<C><lastproj><projectname>  </projectname></lastproj>"
                 "<lastipadd><ipaddress><![CDATA[ ]]></ipaddress></lastipadd></C>",
                 with([](auto &v) {
                     // XML readers often drop text made of blanks alone; here it must survive both
                     // as plain text and in a CDATA section.
                     v.projectname = "  ";
                     v.ipaddress = " ";
                 })}),
    [](const auto &param) { return std::string(param.param.name); });

class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state = std::make_unique<UComon>(dir.path());
    }
    // Declared before state, so the folder outlives the object that works in it.
    QTemporaryDir dir;
    std::unique_ptr<UComon> state;
};

// The two items are moved off their defaults first, so the test fails if load() merely leaves the
// state alone when there is no file.
TEST_F(SettingsFiles, MissingFileGivesDefaults) {
    state->Last_IP_Address = "x";
    state->enable_update = true;
    SettingsFile::load(*state);
    EXPECT_EQ(SettingsFile::fromState(*state), SettingsValues{});
}

TEST_F(SettingsFiles, SaveReplacesTheFile) {
    state->Name_Project = "Line3";
    SettingsFile::save(*state);
    QFile f(state->settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<projectname>Line3</projectname>"));
}

TEST_F(SettingsFiles, FailedSaveThrowsAndKeepsTheEarlierFile) {
    CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    SettingsFile::save(*state);
    // The file is closed when the lambda returns, so no open handle is in the way of the save that
    // follows.
    const QByteArray before = [&] {
        QFile f(state->settingsPath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The earlier file must be longer than the limit below, or the failing save might fit within
    // it. This also shows that the read above got something.
    ASSERT_GT(before.size(), 16);
    {
        // Writes past 16 bytes fail, for root as for anyone, like a full disk.
        BadInput::FileSizeLimit full(16);
        // Another name makes the new contents differ from the old, so equal bytes at the end prove
        // that the earlier file was kept.
        state->Name_Project = "Other";
        EXPECT_ANY_THROW(SettingsFile::save(*state));
    }
    QFile f(state->settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Start-up makes the remembered configuration active under the name rule of
// New and Open, not only when its folder exists: a name with a double quote
// would split the updater's command line.
TEST_F(SettingsFiles, StartUpAppliesTheNameRuleOfNewAndOpen) {
    // Each name is paired with whether it may become active. A leading blank is allowed and a
    // trailing one is not; QChar(1) is a control character.
    const std::pair<QString, bool> names[] = {
        {QStringLiteral("Line3"), true},
        {QStringLiteral(" Line 3"), true},
        // Names Windows cannot hold as folders stay inactive, also where a folder of that name exists.
        {QStringLiteral(" Line 3 "), false},
        {QStringLiteral("c:Line3"), false},
        {QStringLiteral("nul.x"), false},
        {QStringLiteral("Line3\" EXTRA \"x"), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("Line") + QChar(1) + QStringLiteral("3"), false},
    };
    // Linux holds each of these names as a folder. Windows holds none of the refused ones: it drops the
    // trailing blanks, and reads "c:" as a drive ("c:Line3" would be made on drive C) and "nul" as a device.
    const bool holdsEveryName = QDir::separator() == QLatin1Char('/');
    for (const auto &[name, active] : names) {
        // Where the system can hold a refused name, its folder is made as well, so the refusal
        // must come from the name and not from a missing folder.
        if (active || holdsEveryName) {
            ASSERT_TRUE(QDir(state->Projects_Folder).mkpath(name)) << name.toStdString();
        }
        // Set anew in each round, because a refused name is cleared from the same state object.
        state->Name_Project = name;
        state->settleActiveProject();
        EXPECT_EQ(state->hasActiveProject(), active) << name.toStdString();
        // An accepted name stays exactly as it was, leading blank included; a refused one becomes
        // empty.
        EXPECT_EQ(state->Name_Project, active ? name : QString()) << name.toStdString();
    }
}

// A settings file with a document type declaration counts as unreadable: the
// defaults, whatever it declares.
TEST(SettingsFile, ADocumentTypeDeclarationGivesTheDefaults) {
    // Valid by itself: a reader that skipped the declaration would return Line3 and fail the
    // comparison.
    const QByteArray items = "<lastproj><projectname>Line3</projectname></lastproj>";
    for (const BadInput::Case &c : BadInput::documentTypeCases("Conf_Settings", items, 64 * 1024))
        EXPECT_EQ(SettingsFile::parse(c.bytes), SettingsValues{}) << c.what;
    // Here the name comes only through an entity, so an expanded entity would show as Line3 in
    // place of the default.
    EXPECT_EQ(SettingsFile::parse("<!DOCTYPE C [<!ENTITY e \"Line3\">]><C><lastproj><projectname>&e;</projectname>"
                                  "</lastproj></C>"),
              SettingsValues{});
}

} // namespace
