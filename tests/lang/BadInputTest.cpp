// Language files against bad input: the text table (and so every caption the
// windows show) after start-up with the file, and that nothing else changed.
#include "BadInput.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "lang/DefaultTexts.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using namespace BadInput;

// The mark that encloses an entry's text in a language file, so that blanks at its ends survive.
const QString kPilcrow = QStringLiteral("\u00B6");

QByteArray utf8(const QString &text) {
    return text.toUtf8();
}

// The encoder writes no byte-order mark, so a case that wants one puts it in front itself. The
// call yields an object that still refers to the temporary encoder; returning QByteArray makes the
// conversion happen while that encoder exists.
QByteArray utf16le(const QString &text) {
    return QStringEncoder(QStringEncoder::Utf16LE)(text);
}

QByteArray utf16be(const QString &text) {
    return QStringEncoder(QStringEncoder::Utf16BE)(text);
}

// The length is given because the first byte is NUL, at which a plain C string would end. The
// bytes are U+DC00, low byte first.
const QByteArray kLowSurrogateLE("\x00\xDC", 2);
const QByteArray kHighSurrogateLE("\x00\xD8", 2);
const QByteArray kHighSurrogateBE("\xD8\x00", 2);

// One bad file and what may be left of it in the table. An empty map means that the file as a
// whole has no effect.
struct LanguageCase {
    const char *what;
    QByteArray bytes;
    QMap<int, QString> entries; // the entries the file changes; all others stay built-in
};

QList<LanguageCase> cases() {
    const QByteArray megabyte(1 << 20, 'x');
    // Two valid lines that come before the damage in the UTF-16 cases. Those cases expect no
    // entries, so one broken unit rejects the whole file and not just its own line.
    const QString goodLines = QStringLiteral("STR0000 = Anfang\r\nSTR0013 = Optionen\r\n");
    // In single-byte and UTF-8 files a bad line costs only itself: after a line of 1 MB without =
    // or with an index of 1 MB, entry 13 is still set. Size alone is no reason to refuse a text,
    // so the entry of 1 MB is kept in full. A NUL within a text stays part of it. Pilcrows count
    // only behind an index: three of them give an empty text, and two around a blank give that
    // blank.
    return {
        {"NUL bytes between the lines",
         QByteArray("STR0000 = Anfang\r\n\0\0\0\r\nSTR0013 = Optionen\r\n\0", 42),
         {{0, "Anfang"}, {13, "Optionen"}}},
        {"a NUL byte inside an entry",
         QByteArray("STR0000 = An\0fang\r\n", 19),
         {{0, QStringLiteral("An") + QChar(0) + QStringLiteral("fang")}}},
        {"only NUL bytes", QByteArray(4096, '\0'), {}},
        {"UTF-16 without a byte-order mark", utf16le(goodLines), {}},
        {"a 1 MB line setting an entry",
         "STR0012 = " + megabyte + "\r\nSTR0013 = Optionen\r\n",
         {{12, QString::fromLatin1(megabyte)}, {13, "Optionen"}}},
        {"a 1 MB line without =", "STR0000 " + megabyte + "\r\nSTR0013 = Optionen\r\n", {{13, "Optionen"}}},
        {"a 1 MB index", "STR" + QByteArray(1 << 20, '1') + " = x\r\nSTR0013 = Optionen\r\n", {{13, "Optionen"}}},
        {"a 1 MB line of pilcrows", utf8("STR0000 = " + kPilcrow.repeated(1 << 19)), {{0, ""}}},
        {"only pilcrows", utf8(kPilcrow.repeated(3) + "\r\n" + kPilcrow + "\r\n" + kPilcrow), {}},
        {"entries of pilcrows only",
         "\xEF\xBB\xBF" + utf8("STR0000 = " + kPilcrow + "\r\nSTR0001 = " + kPilcrow.repeated(3) +
                               "\r\nSTR0002 = " + kPilcrow + " " + kPilcrow + "\r\n"),
         {{0, ""}, {1, ""}, {2, " "}}},
        {"UTF-16 LE with a lone high surrogate",
         "\xFF\xFE" + utf16le(goodLines + "STR0014 = ") + kHighSurrogateLE + utf16le("x\r\n"),
         {}},
        {"UTF-16 LE with a lone low surrogate", "\xFF\xFE" + utf16le(goodLines) + kLowSurrogateLE, {}},
        {"UTF-16 BE with a lone high surrogate at the end", "\xFE\xFF" + utf16be(goodLines) + kHighSurrogateBE, {}},
        {"UTF-16 of odd length", "\xFF\xFE" + utf16le(goodLines) + "x", {}},
        {"50 MB", QByteArray("STR0000 = Anfang\r\n").repeated(kHugeBytes / 18), {}},
    };
}

// Start-up in the language Deutsch with the case's bytes as Deutsch.lng: the
// table is the built-in one with exactly the case's entries replaced, the main
// window shows entry 0, the language stays chosen, nothing is reported and no
// file changes.
TEST(LanguageBadInput, TableAfterStartUp) {
    for (const LanguageCase &c : cases()) {
        TestProgram p;
        // Both folders exist before the snapshot is taken, so their creation at start-up cannot
        // show up as a change.
        p.makeFolder("MASTER");
        p.makeFolder("PROJECTS");
        p.writeFile("Velmoran.xml", "<C><lastlang><language>Deutsch</language></lastlang></C>");
        p.writeFile("LANGUAGE/Deutsch.lng", c.bytes);
        // Taken after the case's files are written and before the start, so it differs later only
        // by what the program did.
        const QStringList before = snapshot(p.folder());
        QElapsedTimer clock;
        clock.start();
        p.start();
        const qint64 ms = clock.elapsed();
        // The limit holds for each case, the one of 50 MB included.
        EXPECT_LT(ms, 3000) << c.what;

        // Starts from the built-in texts and replaces the case's entries, so an entry changed by
        // mistake is noticed as well as one that was not set.
        QStringList expected = defaultTexts();
        for (auto it = c.entries.begin(); it != c.entries.end(); ++it)
            expected[it.key()] = it.value();
        // Fatal, since the loop below reads each index up to this size.
        ASSERT_EQ(p.state().Text_Table.size(), kTextTableSize) << c.what;
        // The first difference ends the whole test, later cases included, instead of printing up
        // to 2500 failures.
        for (int i = 0; i < kTextTableSize; ++i)
            ASSERT_EQ(p.state().Text_Table.at(i), expected.at(i)) << c.what << ", entry " << i;
        EXPECT_EQ(p.program().mainWindow().findChild<QLabel *>(QStringLiteral("L_Begin"))->text(), expected.at(0))
            << c.what;
        // A language whose file is missing falls back to English; a file that is present but
        // useless must not do that.
        EXPECT_EQ(p.state().Language_Name, "Deutsch") << c.what;
        EXPECT_TRUE(p.messages.errors.isEmpty()) << c.what;
        EXPECT_EQ(snapshot(p.folder()), before) << c.what;
        std::cout << "[ language ] " << c.what << ": start-up " << ms << " ms\n";
    }
}

} // namespace
