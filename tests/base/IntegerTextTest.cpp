/*
 * Runs integerText over a table of accepted and refused spellings, then checks that integerTextOr
 * returns its default only for refused ones.
 */
#include "base/IntegerText.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct Case {
    const char *text;
    // An empty optional means the text is refused, which keeps "" apart from "0".
    std::optional<qint32> value;
};

// Decimal texts must fit the signed 32-bit range, with any leading zeros ignored. Hexadecimal
// takes at most eight digits, zeros included, so $00000001 is 1 but $000000001 is refused; the
// bits are read as two's complement, making $FFFFFFFF -1.
const Case kCases[] = {
    // decimal, with blanks and signs
    {"0", 0},
    {"12", 12},
    {"007", 7},
    {" 12", 12},
    {"   255", 255},
    {"+12", 12},
    {"-12", -12},
    {" -5", -5},
    {"-0", 0},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<qint32>::min()},
    {"000000000002147483647", 2147483647},
    // hexadecimal after every prefix, digits in either case
    {"$C0", 192},
    {"0xC0", 192},
    {"0Xc0", 192},
    {"xFF", 255},
    {"XfF", 255},
    {"+$FF", 255},
    {" 0x1f", 31},
    {"-$10", -16},
    {"$7FFFFFFF", 2147483647},
    {"$FFFFFFFF", -1},
    {"0x80000000", std::numeric_limits<qint32>::min()},
    {"$00000001", 1},
    // not integer texts
    {"", std::nullopt},
    {" ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"12 ", std::nullopt},
    {"1 2", std::nullopt},
    {"- 5", std::nullopt},
    {"+-5", std::nullopt},
    {"\t5", std::nullopt},
    {"1.0", std::nullopt},
    {"1,0", std::nullopt},
    {"1e3", std::nullopt},
    {"12a", std::nullopt},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"x", std::nullopt},
    {"$G", std::nullopt},
    {"0x0x1", std::nullopt},
    {"$-1", std::nullopt},
    {"$1 ", std::nullopt},
    {"$100000000", std::nullopt},
    {"$000000001", std::nullopt},
    {"h10", std::nullopt},
    {"10h", std::nullopt},
    {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
};

TEST(IntegerText, Table) {
    for (const Case &c : kCases) {
        // Decoding as UTF-8 turns the three bytes of the full-width digit into one character.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(integerText(text), c.value) << '"' << c.text << '"';
    }
}

TEST(IntegerText, DefaultOnlyWhenNotAnIntegerText) {
    EXPECT_EQ(integerTextOr(u"12 ", 455), 455);
    // A valid -1 comes back as itself, not as the default.
    EXPECT_EQ(integerTextOr(u"-1", 455), -1);
    EXPECT_EQ(integerTextOr(u"", -1), -1);
}

} // namespace
