#include "platform/TftpPacket.h"

#include <gtest/gtest.h>
#include <string>

using namespace TftpPacket;
using namespace std::string_literals;

namespace {

// Expected packets contain zero bytes, so they are written as std::string literals with the s
// suffix. Those carry their length, and the conversion copies by length instead of stopping at the
// first zero.
QByteArray bytesOf(const std::string &s) {
    return QByteArray::fromStdString(s);
}

// What a packet should read as; fields its opcode does not use stay at their defaults.
struct Read {
    Opcode opcode = Data;
    quint16 block = 0;
    qsizetype size = 0;
    quint16 errorCode = 0;
    QByteArray text;
    Options options;
};

// The size counts the payload alone: "\0\3\0\7abc" is seven bytes, of which three are data.
Read dataOf(quint16 block, qsizetype size) {
    return {Data, block, size, 0, {}, {}};
}
Read ackOf(quint16 block) {
    return {Ack, block, 0, 0, {}, {}};
}
Read errorOf(quint16 code, const QByteArray &text) {
    return {Error, 0, 0, code, text, {}};
}
Read optionsOf(const Options &options) {
    return {OptionAck, 0, 0, 0, {}, options};
}

struct ParseCase {
    const char *name;
    std::string bytes;
    // Empty when parse has to refuse the bytes.
    std::optional<Read> expected;
};

} // namespace

TEST(TftpPacket, ParsesWhatAServerMaySend) {
    // Some literals are split right after a \0 because an octal escape takes up to three digits:
    // "\0" directly followed by "1428" would read as \014 and then "28". The row with odd strings
    // has three of them, so tsize is a name without a value.
    const ParseCase cases[] = {
        {"data block", "\0\3\0\7abc"s, dataOf(7, 3)},
        {"empty last block", "\0\3\xff\xff"s, dataOf(0xffff, 0)},
        {"data without its block", "\0\3\0"s, std::nullopt},
        {"ack", "\0\4\x12\x34"s, ackOf(0x1234)},
        {"ack with a byte more", "\0\4\0\1x"s, std::nullopt},
        {"ack cut short", "\0\4\0"s, std::nullopt},
        {"error with text", "\0\5\0\1File not found\0"s, errorOf(1, "File not found")},
        {"error with empty text", "\0\5\0\x08\0"s, errorOf(OptionRefused, "")},
        {"error text then more", "\0\5\0\0first\0second\0"s, errorOf(0, "first")},
        {"error without terminator", "\0\5\0\3Disk full"s, errorOf(DiskFull, "Disk full")},
        {"error header only", "\0\5\0\3"s, errorOf(DiskFull, "")},
        {"options, names lowered",
         "\0\6BlkSize\0"
         "1428\0tsize\0"
         "2048\0"s,
         optionsOf({{"blksize", "1428"}, {"tsize", "2048"}})},
        {"option with empty value", "\0\6tsize\0\0"s, optionsOf({{"tsize", ""}})},
        {"options, odd strings",
         "\0\6blksize\0"
         "1428\0tsize\0"s,
         std::nullopt},
        {"options, last unterminated",
         "\0\6blksize\0"
         "1428"s,
         std::nullopt},
        {"options, none", "\0\6"s, std::nullopt},
        {"read request", "\0\1bank.bin\0octet\0"s, std::nullopt},
        {"write request", "\0\2bank.bin\0octet\0"s, std::nullopt},
        {"opcode zero", "\0\0\0\0"s, std::nullopt},
        {"unknown opcode", "\0\7\0\1"s, std::nullopt},
        {"one byte", "\3"s, std::nullopt},
        {"nothing", ""s, std::nullopt},
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Packet> p = parse(c.bytes.data(), qsizetype(c.bytes.size()));
        // Ends the whole test on a mismatch. Past the check below, it also guarantees that
        // c.expected holds a value to dereference.
        ASSERT_EQ(p.has_value(), c.expected.has_value());
        if (!p)
            continue;
        const Read &e = *c.expected;
        EXPECT_EQ(p->opcode, e.opcode);
        EXPECT_EQ(p->block, e.block);
        EXPECT_EQ(p->size, e.size);
        EXPECT_EQ(p->errorCode, e.errorCode);
        EXPECT_EQ(p->errorText, e.text);
        EXPECT_EQ(p->options, e.options);
        // The payload is the received bytes themselves, after the header.
        if (p->opcode == Data) {
            // Compares addresses, not contents, so a copy with equal bytes would fail. For the
            // empty last block the pointer is the end of the received bytes.
            EXPECT_EQ(p->data, c.bytes.data() + Header_Size);
        }
    }
}

TEST(TftpPacket, AgreesOnlyToWhatWasAsked) {
    const Options asked{{"blksize", "1428"}, {"tsize", "0"}};
    struct Case {
        const char *name;
        Options answered;
        Options asked;
        long blockSize; // 0: refused
        qint64 transferSize;
    } const cases[] = {
        {"nothing answered", {}, asked, 512, -1},
        {"both answered", {{"blksize", "1428"}, {"tsize", "2048"}}, asked, 1428, 2048},
        {"block size lowered to the least", {{"blksize", "8"}}, asked, 8, -1},
        {"leading zeros", {{"blksize", "0512"}}, asked, 512, -1},
        {"block size below 8", {{"blksize", "7"}}, asked, 0, 0},
        {"block size raised", {{"blksize", "1429"}}, asked, 0, 0},
        {"block size not asked", {{"blksize", "512"}}, {{"tsize", "0"}}, 0, 0},
        {"option not asked", {{"timeout", "5"}}, asked, 0, 0},
        {"options answered to a request without any", {{"tsize", "0"}}, {}, 0, 0},
        {"block size answered twice", {{"blksize", "512"}, {"tsize", "9"}, {"blksize", "1024"}}, asked, 0, 0},
        {"one value twice is twice all the same", {{"tsize", "9"}, {"tsize", "9"}}, asked, 0, 0},
        {"signed value", {{"blksize", "+512"}}, asked, 0, 0},
        {"exponent", {{"blksize", "1e2"}}, asked, 0, 0},
        {"blank inside", {{"tsize", "2 048"}}, asked, 0, 0},
        {"empty value", {{"tsize", ""}}, asked, 0, 0},
        {"largest transfer size", {{"tsize", "999999999999999999"}}, asked, 512, 999999999999999999},
        {"transfer size that could overflow", {{"tsize", "9999999999999999999"}}, asked, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const std::optional<Agreed> agreed = agree(c.answered, c.asked, why);
        ASSERT_EQ(agreed.has_value(), c.blockSize != 0);
        if (agreed) {
            EXPECT_EQ(agreed->blockSize, c.blockSize);
            EXPECT_EQ(agreed->transferSize, c.transferSize);
        } else {
            EXPECT_FALSE(why.isEmpty());
        }
    }
}

TEST(TftpPacket, BuildsTheBytesOfEachPacket) {
    EXPECT_EQ(request(WriteRequest, "bank.bin", {{"blksize", "1428"}, {"tsize", "2048"}}),
              bytesOf("\0\2bank.bin\0octet\0blksize\0"
                      "1428\0tsize\0"
                      "2048\0"s));
    EXPECT_EQ(ack(0x1234), bytesOf("\0\4\x12\x34"s));
    EXPECT_EQ(error(DiskFull, "x"), bytesOf("\0\5\0\3x\0"s));
    char header[Header_Size];
    // The header is written into the caller's buffer, high byte of the block first: 0xabcd becomes
    // \xab\xcd.
    dataHeader(header, 0xabcd);
    EXPECT_EQ(QByteArray(header, Header_Size), bytesOf("\0\3\xab\xcd"s));
}
