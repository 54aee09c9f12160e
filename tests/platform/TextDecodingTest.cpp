#include "platform/TextDecoding.h"
#include "platform/AnsiText.h"

#include <gtest/gtest.h>

TEST(TextDecoding, Windows1252HighBlock) {
    EXPECT_EQ(decodeWindows1252(QByteArray("\x80\x8A\x9F\xA0\xFF")),
              QString::fromUtf8("\xE2\x82\xAC\xC5\xA0\xC5\xB8\xC2\xA0\xC3\xBF"));
    // Unassigned bytes keep their C1 code points rather than vanish.
    EXPECT_EQ(decodeWindows1252(QByteArray("\x81")), QString(QChar(0x81)));
}

TEST(TextDecoding, MarksAndFallbacks) {
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBF"
                                    "abc")),
              QString("abc"));
    EXPECT_EQ(decodeText(QByteArray("\xFF\xFE"
                                    "a\0",
                                    4)),
              QString("a"));
    EXPECT_EQ(decodeText(QByteArray("\xFE\xFF\0a", 4)), QString("a"));
    EXPECT_EQ(decodeText(QByteArray()), QString());
    // Invalid UTF-8 without a mark is read as the ANSI page.
    EXPECT_EQ(decodeText(QByteArray("\xE9t\xE9")), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));
    // With a UTF-8 mark the bytes must be UTF-8.
    EXPECT_FALSE(decodeText(QByteArray("\xEF\xBB\xBF\xE9")).has_value());
    EXPECT_FALSE(decodeText(QByteArray("\xFF\xFE"
                                       "a",
                                       3))
                     .has_value());
}

TEST(AnsiText, EncodesTheCodePageAndMarksTheRest) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all);
    // A character outside the page, also one beyond the BMP, is one '?'.
    EXPECT_EQ(encodeWindows1252(QString::fromUtf8("a\xE2\x82\xAC\xC4\x80\xF0\x9F\x98\x80z")), QByteArray("a\x80??z"));
}

// Every line of a descriptor file, the last one too, ends in CR LF, whatever it holds.
TEST(AnsiText, LinesEndInCrLfInTheCodePage) {
    EXPECT_EQ(windows1252Lines({QStringLiteral("[File]"), QString(), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9")}),
              QByteArray("[File]\r\n\r\n\x80\xE9\r\n"));
    EXPECT_EQ(crlfText({QStringLiteral("a")}), QStringLiteral("a\r\n"));
}
