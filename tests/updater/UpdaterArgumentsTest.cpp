/*
 * Feeds argument lists to the updater's command line parser and checks that it gives either a
 * request with address, port, steps and image paths, or no request and an error text. The helper
 * tokens() builds the eight arguments in their order: address, port, four step words and two
 * paths. parseUpdaterTokens() takes exactly these eight, while parseUpdaterArguments() also
 * accepts a leading --no-window. The last two tests cover texts used elsewhere in an update: where
 * a read-back differs from its file, and what a server said.
 */
#include "updater/UpdaterArguments.h"
#include "platform/TftpClient.h"
#include "updater/UpdaterRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both paths hold a space, to show that each stays one argument. The files are not created, which
// parsing accepts: a missing image is left to the run to report.
QStringList tokens(const char *address, const char *port, QStringList words = {"FW", "FR", "PW", "PR"}) {
    return QStringList{QLatin1String(address), QLatin1String(port)} + words +
           QStringList{"/my cfg/MASTER/sim40311.sim", "/my cfg/PROJECTS/Line3/bin/bank.bin"};
}

TEST(UpdaterArguments, TakesTheConfiguratorsEightTokens) {
    const UpdaterCommandLine line = parseUpdaterTokens(tokens("192.168.2.205", "2007", {"FW", "NO", "NO", "PR"}));
    ASSERT_TRUE(line.request) << line.error.toStdString();
    EXPECT_TRUE(line.window);
    // The first number of the address is the top byte: 192, 168, 2 and 205 are C0, A8, 02 and CD.
    EXPECT_EQ(line.request->address, 0xC0A802CDu);
    EXPECT_EQ(line.request->port, 2007);
    // A word's place decides its step, so the two NOs switch off the firmware read and the
    // configuration write.
    EXPECT_TRUE(line.request->wants(UpdateStep::FirmwareWrite));
    EXPECT_FALSE(line.request->wants(UpdateStep::FirmwareRead));
    EXPECT_FALSE(line.request->wants(UpdateStep::ConfigurationWrite));
    EXPECT_TRUE(line.request->wants(UpdateStep::ConfigurationRead));
    EXPECT_EQ(line.request->firmwareImage, "/my cfg/MASTER/sim40311.sim");
    EXPECT_EQ(line.request->configurationImage, "/my cfg/PROJECTS/Line3/bin/bank.bin");
}

TEST(UpdaterArguments, LeadingZerosAreDecimalNeverOctal) {
    // The wizard passes its fields as typed, so 192.168.002.010 must mean .2.10, not .2.8.
    const UpdaterCommandLine line = parseUpdaterTokens(tokens("192.168.002.010", "00080"));
    ASSERT_TRUE(line.request);
    EXPECT_EQ(line.request->address, 0xC0A8020Au);
    EXPECT_EQ(line.request->port, 80);
}

TEST(UpdaterArguments, RefusesAnythingElse) {
    // Each case names the part of the error that has to point at the culprit. "+1" and "192 " are
    // here because Qt's number parsing takes a plus sign and skips spaces at the ends, so a range
    // check on the parsed number alone would let them through. Step words are bound to their place
    // and their case: FR is refused where FW is due, and so is "pw".
    const std::pair<QStringList, const char *> cases[] = {
        {tokens("192.168.2", "2007"), "192.168.2"},
        {tokens("192.168.2.256", "2007"), "192.168.2.256"},
        {tokens("192.168.2.-1", "2007"), "192.168.2.-1"},
        {tokens("192.168.2.+1", "2007"), "192.168.2.+1"},
        {tokens("192.168.2.0x1", "2007"), "192.168.2.0x1"},
        {tokens("192.168..5", "2007"), "192.168..5"},
        {tokens("192 .168.2.5", "2007"), "192 .168.2.5"},
        {tokens("localhost", "2007"), "localhost"},
        {tokens("1.2.3.4.5", "2007"), "1.2.3.4.5"},
        {tokens("127.0.0.1", "0"), "\"0\" is not a port"},
        {tokens("127.0.0.1", "65536"), "\"65536\" is not a port"},
        {tokens("127.0.0.1", "-7"), "\"-7\" is not a port"},
        {tokens("127.0.0.1", "2007x"), "\"2007x\" is not a port"},
        {tokens("127.0.0.1", ""), "\"\" is not a port"},
        {tokens("127.0.0.1", "2007", {"FR", "FR", "PW", "PR"}), "\"FR\" must be FW or NO"},
        {tokens("127.0.0.1", "2007", {"FW", "FR", "pw", "PR"}), "\"pw\" must be PW or NO"},
        {tokens("127.0.0.1", "2007", {"FW", "FR", "PW", ""}), "\"\" must be PR or NO"},
        {QStringList{"127.0.0.1", "2007", "FW", "FR", "PW", "PR", "/a"}, "expected 8 arguments, got 7"},
        {tokens("127.0.0.1", "2007") << "extra", "expected 8 arguments, got 9"},
        {QStringList(), "expected 8 arguments, got 0"},
        // Four numbers, but no one converter's address: a write there reaches none or the whole segment.
        {tokens("0.0.0.0", "2007"), "\"0.0.0.0\" is the unspecified address"},
        {tokens("255.255.255.255", "2007"), "is the broadcast address, not the address of one converter"},
        {tokens("224.0.0.1", "2007"), "\"224.0.0.1\" is a multicast address"},
        {tokens("239.255.255.255", "2007"), "is a multicast address"},
        {tokens("240.0.0.1", "2007"), "is a reserved address"},
        {tokens("254.1.2.3", "2007"), "is a reserved address"},
    };
    for (const auto &[input, expected] : cases) {
        const UpdaterCommandLine line = parseUpdaterTokens(input);
        EXPECT_FALSE(line.request) << input.join(' ').toStdString();
        EXPECT_TRUE(line.error.startsWith("bad command line: ")) << line.error.toStdString();
        EXPECT_TRUE(line.error.contains(QLatin1String(expected))) << line.error.toStdString();
    }
}

TEST(UpdaterArguments, TakesEveryAddressOfOneConverter) {
    const std::pair<const char *, quint32> cases[] = {
        {"0.0.0.1", 0x00000001u},         {"1.0.0.0", 0x01000000u},       {"127.0.0.1", 0x7f000001u},
        {"223.255.255.255", 0xdfffffffu}, {"192.168.0.255", 0xc0a800ffu},
    };
    for (const auto &[text, address] : cases) {
        const UpdaterCommandLine line = parseUpdaterTokens(tokens(text, "2007"));
        ASSERT_TRUE(line.request) << text << ": " << line.error.toStdString();
        EXPECT_EQ(line.request->address, address) << text;
    }
}

// A firmware image that would reach the converter empty, or that no converter takes, is refused before anything is
// sent; without a firmware step its file does not matter.
TEST(UpdaterArguments, RefusesAnEmptyOrOversizedFirmwareImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const char *name, qint64 size) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        // resize() sets the length without the test writing any content, so files around the 32
        // MiB limit need no buffer of that size.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return path;
    };
    const QString empty = file("empty.sim", 0);
    // The limit itself is still taken; one byte more is refused.
    const QString largest = file("largest.sim", UpdaterRun::Max_Image_Bytes);
    const QString over = file("over.sim", UpdaterRun::Max_Image_Bytes + 1);
    const auto line = [](const QString &firmware, QStringList words) {
        return parseUpdaterTokens(QStringList{"127.0.0.1", "2007"} + words + QStringList{firmware, "/x/bank.bin"});
    };
    // Reading the firmware back needs a usable image just as writing it does, so FR alone is
    // enough for the empty file to be refused. With NO in both firmware places the same file
    // passes.
    const struct {
        QString firmware;
        QStringList words;
        const char *error; // nullptr: taken
    } cases[] = {
        {empty, {"FW", "FR", "PW", "PR"}, "the firmware image is empty: "},
        {empty, {"NO", "FR", "NO", "NO"}, "the firmware image is empty: "},
        {over, {"FW", "NO", "PW", "PR"}, "file too large (over 33554432 bytes): "},
        {largest, {"FW", "FR", "PW", "PR"}, nullptr},
        {empty, {"NO", "NO", "PW", "PR"}, nullptr},
        // A missing file is the run's to report, with the steps' rows.
        {dir.filePath("missing.sim"), {"FW", "FR", "PW", "PR"}, nullptr},
    };
    for (const auto &c : cases) {
        const UpdaterCommandLine parsed = line(c.firmware, c.words);
        const std::string name = (c.firmware + ' ' + c.words.join(' ')).toStdString();
        if (!c.error) {
            EXPECT_TRUE(parsed.request) << name << ": " << parsed.error.toStdString();
            continue;
        }
        EXPECT_FALSE(parsed.request) << name;
        // The whole text is compared here, so the path has to follow the reason unchanged.
        EXPECT_EQ(parsed.error, QStringLiteral("bad command line: ") + QLatin1String(c.error) + c.firmware) << name;
    }
}

TEST(UpdaterArguments, NoWindowComesFirstOnly) {
    QStringList arguments = tokens("127.0.0.1", "2007");
    EXPECT_TRUE(parseUpdaterArguments(arguments).window);
    // The sum is a new list; arguments itself keeps its eight tokens for the check below.
    const UpdaterCommandLine quiet = parseUpdaterArguments(QStringList{"--no-window"} + arguments);
    EXPECT_FALSE(quiet.window);
    EXPECT_TRUE(quiet.request);
    // This appends to the list in place and so has to stay the last check. At the end the switch
    // is just a ninth argument, and no request comes out.
    EXPECT_FALSE(parseUpdaterArguments(arguments << "--no-window").request);
}

TEST(UpdaterArguments, FirstDifferenceCountsFromZero) {
    // Equal contents give -1. When one is the beginning of the other, the offset is the shorter
    // length: "abc" against "ab" gives 2, against "abcd" 3.
    const struct {
        QByteArray expected, received;
        qint64 offset;
    } cases[] = {
        {"abc", "abc", -1}, {"abc", "abd", 2}, {"abc", "xbc", 0}, {"abc", "ab", 2},
        {"abc", "abcd", 3}, {"", "", -1},      {"", "a", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstDifference(c.expected, c.received), c.offset)
            << c.expected.constData() << " / " << c.received.constData();
    EXPECT_EQ(differsText(7), "read-back differs from the file at byte offset 7");
}

TEST(UpdaterArguments, TheServersWordsArePrintableAndShort) {
    EXPECT_EQ(printableServerText("File not found"), "File not found");
    // Bytes are replaced one for one: the escape character, the line feed and 0xFF each become a
    // question mark, while the printable "[2J" after the escape stays.
    EXPECT_EQ(printableServerText("a\x1b[2Jb\n\xff"), "a?[2Jb??");
    // A longer text is cut to 200 characters.
    EXPECT_EQ(printableServerText(QByteArray(500, 'x')).size(), 200);
}

} // namespace
