/*
 * Puts language lines, whole texts and .lng files through the loader and checks which entries of
 * the text table change. Single lines go through applyLanguageLine on a table of blanks, a text
 * with mixed line ends goes through applyLanguageText, and files go through Load_Language. The
 * file tests share a fixture on a temporary folder: a test writes its files, sets Language_Name,
 * calls Load_Language and then reads the table and the name back from the same UComon. The name is
 * read back because the load itself can change it to English.
 */
#include "lang/ULanguage.h"
#include "base/UComon.h"
#include "lang/DefaultTexts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList blankTable() {
    // One blank differs from the text expected in every line case, even from the empty text of
    // STR0061, so a changed entry always shows in a comparison with a fresh table.
    return QStringList(kTextTableSize, QStringLiteral(" "));
}

struct LineCase {
    const char *line; // UTF-8
    int index;        // entry expected to change, or -1 for "ignored"
    const char *text;
};

// GoogleTest finds this overload through the namespace of LineCase, so it must stay beside the
// struct. Without it a failed case would be printed as raw bytes.
void PrintTo(const LineCase &c, std::ostream *os) {
    *os << c.line;
}

class LanguageLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(LanguageLine, AppliesTheGrammar) {
    const LineCase &c = GetParam();
    QStringList table = blankTable();
    const bool applied = applyLanguageLine(table, QString::fromUtf8(c.line));
    if (c.index < 0) {
        // An ignored line must both report false and leave the table alone; a line that was
        // refused after a partial write would pass the first check but not the second.
        EXPECT_FALSE(applied);
        EXPECT_EQ(table, blankTable());
        return;
    }
    EXPECT_TRUE(applied);
    EXPECT_EQ(table[c.index], QString::fromUtf8(c.text));
    // Putting the blank back at the expected index makes the copy equal to an untouched table,
    // unless a second entry or the size changed.
    QStringList rest = table;
    rest[c.index] = QStringLiteral(" ");
    EXPECT_EQ(rest, blankTable()) << "only one entry may change";
}

// The bytes C2 B6 are a pilcrow: one at the start keeps the blanks after it, and the next one ends
// the text, so "Cut¶here" gives "Cut". A /#/ cuts off the rest of the line, and a second equals
// sign belongs to the text. With no blank before the equals sign, "STR12=Information" sets entry
// 1, not 12. Index 2499 is accepted and 2500 ignored.
INSTANTIATE_TEST_SUITE_P(
    Lines, LanguageLine,
    ::testing::Values(LineCase{"STR0012 = Information", 12, "Information"},
                      LineCase{"STR0009 = \xC2\xB6None Configuration Opened \xC2\xB6 /#/ main window", 9,
                               "None Configuration Opened "},
                      LineCase{"STR0061 = \xC2\xB6\xC2\xB6", 61, ""}, LineCase{"STR12=Information", 1, "Information"},
                      LineCase{"STR2500 = Begin", -1, ""}, LineCase{"str0012 = Information", -1, ""},
                      LineCase{"STR0012 =", -1, ""}, LineCase{"STR0012 =    ", -1, ""},
                      LineCase{"\t  STR0015 = Tab led", 15, "Tab led"}, LineCase{"STR0015 Missing equals", -1, ""},
                      LineCase{"STRabc = x", -1, ""}, LineCase{"STR-001 = x", -1, ""},
                      LineCase{"STR2499 = Last", 2499, "Last"}, LineCase{"STR0000 = First", 0, "First"},
                      LineCase{"STR = x", -1, ""}, LineCase{"STR0 = x", 0, "x"},
                      LineCase{"STR0012 = /#/ only a comment", -1, ""}, LineCase{"STR0012 = a = b", 12, "a = b"},
                      LineCase{"STR0012 = Cut\xC2\xB6here", 12, "Cut"},
                      LineCase{"STR0012 = \xC2\xB6  lead", 12, "  lead"}, LineCase{"STR0012 = x /#/ y /#/ z", 12, "x"},
                      LineCase{"STR 12  = spaced index", 12, "spaced index"}, LineCase{"STR0012 = Grüße", 12, "Grüße"},
                      LineCase{"", -1, ""}, LineCase{"/#/ STR0012 = x", -1, ""}));

TEST(LanguageText, LaterLinesWinAndAllLineEndsCount) {
    QStringList table = blankTable();
    // If the lone \r did not end a line, STR0017 would become part of entry 16 and entry 17 would
    // stay blank.
    applyLanguageText(table, QStringLiteral("STR0015 = one\r\nSTR0016 = two\rSTR0017 = three\nSTR0015 = four"));
    EXPECT_EQ(table[15], "four");
    EXPECT_EQ(table[16], "two");
    EXPECT_EQ(table[17], "three");
}

class LanguageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state = std::make_unique<UComon>(dir.path());
        // QFile does not create missing folders, so this has to come before the first writeLng.
        state->createFolders();
    }
    // The file is closed when f leaves its scope, so the bytes are on disk before the test calls
    // Load_Language.
    void writeLng(const QString &name, const QByteArray &bytes) {
        QFile f(QDir(state->Language_Folder).filePath(name + ".lng"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Declared before state, so the folder is removed after the object that works in it is gone.
    QTemporaryDir dir;
    std::unique_ptr<UComon> state;
};

TEST_F(LanguageFiles, OnlyEntryZeroReplaced) {
    writeLng("Italiano", "STR0000 = Inizio\r\n");
    state->Language_Name = "Italiano";
    Load_Language(*state);
    ASSERT_EQ(state->Text_Table.size(), kTextTableSize);
    EXPECT_EQ(state->Table_Size, kTextTableSize);
    EXPECT_EQ(state->T(0), "Inizio");
    // Entry 13 is not in the file and keeps its built-in text, so a language file may be
    // incomplete.
    EXPECT_EQ(state->T(13), "Options");
    EXPECT_EQ(state->Language_Name, "Italiano");
}

TEST_F(LanguageFiles, SwitchingLanguageDropsTheEarlierOnesTexts) {
    writeLng("Italiano", "STR0013 = Opzioni\n");
    writeLng("Deutsch", "STR0000 = Anfang\n");
    state->Language_Name = "Italiano";
    Load_Language(*state);
    EXPECT_EQ(state->T(13), "Opzioni");
    state->Language_Name = "Deutsch";
    Load_Language(*state);
    // The second load must start from the built-in texts again. If it wrote over the table of the
    // first, entry 13 would still be "Opzioni", because Deutsch.lng does not set it.
    EXPECT_EQ(state->T(13), "Options");
    EXPECT_EQ(state->T(0), "Anfang");
}

TEST_F(LanguageFiles, MissingLanguageFallsBackToEnglishFile) {
    writeLng("English", "STR0000 = Start here\n");
    state->Language_Name = "Deutsch";
    Load_Language(*state);
    EXPECT_EQ(state->Language_Name, "English");
    EXPECT_EQ(state->T(0), "Start here");
}

TEST_F(LanguageFiles, EmptyFolderGivesBuiltInTexts) {
    state->Language_Name = "Deutsch";
    Load_Language(*state);
    EXPECT_EQ(state->Language_Name, "English");
    EXPECT_EQ(state->Text_Table, defaultTexts());
}

TEST_F(LanguageFiles, LanguageNameWithAPathIsNotFollowed) {
    QFile outside(QDir(dir.path()).filePath("Evil.lng"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("STR0000 = Evil\n");
    // The object is still in scope during the load, so the text is written out here. The file then
    // really holds an entry 0, and "Begin" below shows that it was not used.
    outside.close();
    state->Language_Name = "../Evil";
    Load_Language(*state);
    EXPECT_EQ(state->Language_Name, "English");
    EXPECT_EQ(state->T(0), "Begin");
}

// Names Windows cannot give a file: "c:Evil" would be a drive there, "nul" a
// device, "Evil." loses its dot. Refused on every system, whatever file exists.
TEST_F(LanguageFiles, LanguageNameWindowsCannotHoldIsNotLoaded) {
    for (const char *name : {"c:Evil", "a:b", "nul", "Evil.", "Evil<1>"}) {
        QFile file(QDir(state->Language_Folder).filePath(QLatin1String(name) + ".lng"));
        if (file.open(QIODevice::WriteOnly)) // Windows cannot make every one of them
            file.write("STR0000 = Evil\n");
        // Closed before the load for the same reason: a refusal proves something only when the
        // file and its text exist.
        file.close();
        state->Language_Name = QLatin1String(name);
        Load_Language(*state);
        EXPECT_EQ(state->Language_Name, "English") << name;
        EXPECT_EQ(state->T(0), "Begin") << name;
    }
}

struct EncodingCase {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QByteArray bytes;
    const char *expected0; // UTF-8; nullptr: built-in text stays
};

void PrintTo(const EncodingCase &c, std::ostream *os) {
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside that of LanguageFiles.
class LanguageEncodings : public LanguageFiles, public ::testing::WithParamInterface<EncodingCase> {};

// Puts the byte order mark first, then two bytes for each code unit: Ü, U+00DC, becomes DC 00 in
// little-endian order and 00 DC in big-endian order.
QByteArray utf16(const QString &text, bool littleEndian) {
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE", 2) : QByteArray("\xFE\xFF", 2);
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

TEST_P(LanguageEncodings, DecodesByMarkOrContent) {
    writeLng("Test", GetParam().bytes);
    state->Language_Name = "Test";
    Load_Language(*state);
    const char *expected = GetParam().expected0 ? GetParam().expected0 : "Begin";
    EXPECT_EQ(state->T(0), QString::fromUtf8(expected));
    // Input that cannot be decoded must not leave a shorter table behind, since T() is called with
    // fixed indices.
    EXPECT_EQ(state->Text_Table.size(), kTextTableSize);
}

// Literals are split before "ber" because b and e are hex digits and would be read as part of the
// escape. TrailingNul passes its length, 11 characters plus the NUL and the line end, as the NUL
// would otherwise end the array. The odd length and the lone surrogate each spoil a line that
// would set entry 0 to X, so the built-in text shows that it was dropped.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LanguageEncodings,
    ::testing::Values(
        EncodingCase{"Utf8Bom",
                     QByteArray("\xEF\xBB\xBFSTR0000 = \xC3\x9C"
                                "ber\n"),
                     "\xC3\x9C"
                     "ber"},
        EncodingCase{"Utf8NoBom", QByteArray("STR0000 = \xE2\x82\xAC 5\n"), "\xE2\x82\xAC 5"},
        EncodingCase{"Ansi",
                     QByteArray("STR0000 = \xDC"
                                "ber \x80\n"),
                     "\xC3\x9C"
                     "ber \xE2\x82\xAC"},
        EncodingCase{"Utf16LE", utf16(QStringLiteral("STR0000 = Über\r\n"), true),
                     "\xC3\x9C"
                     "ber"},
        EncodingCase{"Utf16BE", utf16(QStringLiteral("STR0000 = Über\r\n"), false),
                     "\xC3\x9C"
                     "ber"},
        EncodingCase{"Utf16OddLength", utf16(QStringLiteral("STR0000 = X"), true) + QByteArray("\x00", 1), nullptr},
        EncodingCase{"Utf16LoneSurrogate",
                     utf16(QStringLiteral("STR0000 = X") + QChar(0xD800) + QStringLiteral("\n"), true), nullptr},
        EncodingCase{"TrailingNul", QByteArray("STR0000 = A\0\n", 13), "A"},
        EncodingCase{"OnlyPilcrows", QByteArray("\xC2\xB6\xC2\xB6\xC2\xB6\n"), nullptr}),
    [](const auto &param) { return std::string(param.param.name); });

TEST_F(LanguageFiles, UnreadableFileKeepsBuiltInTexts) {
    // A folder named like a language file cannot be read as one.
    QDir(state->Language_Folder).mkdir("Folder.lng");
    state->Language_Name = "Folder";
    // Only the table is checked here; the test leaves open which name the load ends with.
    Load_Language(*state);
    EXPECT_EQ(state->Text_Table, defaultTexts());
}

} // namespace
