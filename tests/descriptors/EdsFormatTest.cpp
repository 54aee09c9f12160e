// The converter's EDS files as a controller's tool reads them, by the strict
// checker of the format; and the checker itself, on files broken one rule at a time.
#include "ConverterSheetsSupport.h"
#include "EdsFormatChecker.h"
#include "descriptors/ConverterEds.h"

#include <gtest/gtest.h>

namespace {

// Both files of a test are built through here, so two calls differ in nothing but the sizes passed
// in; the comparison of configurations relies on that.
ConverterEdsInputs inputs(qint32 input, qint32 output) {
    return {input, output, 12, 1, ConverterFolder::when()};
}

// An empty list gives an empty string, so comparing with std::string() asserts that there are no
// problems, and a failure prints each problem on its own line.
std::string joined(const QStringList &problems) {
    return problems.join(QLatin1Char('\n')).toStdString();
}

struct Sizes {
    qint32 input;
    qint32 output;
};
// The pairs cover zero on either side and on both, the maximum of 455 on each side alone and
// together, and 255 next to 256, where a size stops fitting in one byte.
const Sizes kSizes[] = {{0, 0}, {0, 455}, {455, 0}, {8, 0}, {100, 10}, {255, 256}, {455, 455}};

// Every size the dialog takes gives files a tool takes, with the same three
// connections: a side without bytes is a 0-byte heartbeat, never a missing connection.
TEST(ConverterEdsFormat, EverySizeGivesFilesAToolTakesWithTheSameConnections) {
    for (const Sizes &s : kSizes) {
        const QByteArray eip = etherNetIpEdsBytes(inputs(s.input, s.output));
        const QByteArray dnet = deviceNetEdsBytes(inputs(s.input, s.output));
        const std::string which = QStringLiteral("%1/%2").arg(s.input).arg(s.output).toStdString();
        EXPECT_EQ(joined(edsProblems(eip)), std::string()) << which;
        EXPECT_EQ(joined(edsProblems(dnet)), std::string()) << which;

        const EdsFile file = parseEds(eip);
        QStringList names;
        for (const char *key : {"Connection1", "Connection2", "Connection3"}) {
            // The entry points into file, which has to outlive it. The assertion below ends the
            // test on a missing connection before the pointer is used.
            const EdsEntry *c = file.entry(QStringLiteral("Connection Manager"), QLatin1String(key));
            ASSERT_NE(c, nullptr) << which << " " << key;
            // Fields count from 0, so this is the thirteenth. value() gives an empty string past
            // the end, so a short entry fails the comparison instead of reading out of range. The
            // parser keeps quotes, hence the quoted names expected below.
            names << c->fields.value(12);
            // T->O carries the input bytes in every connection.
            EXPECT_EQ(c->fields.value(6), QStringLiteral("Param2")) << which << " " << key;
        }
        EXPECT_EQ(names, (QStringList{"\"Exclusive Owner\"", "\"Input Only\"", "\"Listen Only\""})) << which;
        // No null check is needed here, as the loop above has already asserted that Connection1
        // exists.
        EXPECT_EQ(file.entry(QStringLiteral("Connection Manager"), QStringLiteral("Connection1"))->fields.value(3),
                  QStringLiteral("Param3"))
            << which;
        // The sizes' defaults are the configured ones.
        EXPECT_EQ(file.entry(QStringLiteral("Params"), QStringLiteral("Param2"))->fields.value(11).toInt(), s.input);
        EXPECT_EQ(file.entry(QStringLiteral("Params"), QStringLiteral("Param3"))->fields.value(11).toInt(), s.output);
    }
}

// Two converters of different sizes share one identity, so a tool keeps one
// file for both: the files differ in nothing but the sizes' defaults.
TEST(ConverterEdsFormat, OneFileServesEveryConfigurationOfTheIdentity) {
    // Reduces a file to one line per entry with the two size defaults blanked. Parsing drops the
    // comments, so they take no part in the comparison.
    const auto withoutDefaults = [](qint32 input, qint32 output) {
        EdsFile file = parseEds(etherNetIpEdsBytes(inputs(input, output)));
        // The references are not const because the defaults are cleared in place. Indexing with
        // [11] requires at least twelve fields; clearing the text keeps the field, so the number
        // of commas stays the same.
        for (EdsSection &section : file.sections)
            for (EdsEntry &e : section.entries)
                if (section.name == QLatin1String("Params") &&
                    (e.keyword == QLatin1String("Param2") || e.keyword == QLatin1String("Param3")))
                    e.fields[11].clear();
        // Lists compare in order, so a moved, repeated or missing entry also makes two files
        // differ.
        QStringList text;
        for (const EdsSection &section : file.sections)
            for (const EdsEntry &e : section.entries)
                text << section.name + QLatin1Char('/') + e.keyword + QLatin1Char('=') +
                            e.fields.join(QLatin1Char(','));
        return text;
    };
    const QStringList first = withoutDefaults(8, 16);
    EXPECT_EQ(withoutDefaults(16, 8), first);
    EXPECT_EQ(withoutDefaults(0, 455), first);
    EXPECT_EQ(withoutDefaults(455, 0), first);
}

// A file broken one rule at a time: the checker names each.
struct Break {
    // Label for failure messages only; it does not affect the check.
    const char *what;
    bool deviceNet;
    // Must occur in the generated file byte for byte, spaces and line ends included. Only its
    // first occurrence is replaced, by a text that may be empty to delete it.
    const char *from;
    const char *to;
    // A part of the expected message, not the whole of it.
    const char *problem;
};
// The texts fit files generated for sizes 100 and 10. In "0,455,100," the fields are minimum,
// maximum and default, so 456 lies just above the maximum. Paths are in hex: 64 is 100, so 65
// names instance 101. The product name is exactly 32 characters long, and the added "!" makes it
// 33.
const Break kBreaks[] = {
    {"dangling size", false, "Param1,Param2,Assem100,", "Param1,Param9,Assem100,", "Param9 is no parameter"},
    {"default above maximum", false, "0,455,100,", "0,455,456,", "default 456 outside"},
    {"size past a connection", false, "0,455,100,", "0,600,100,", "is not bounded by what the connection carries"},
    {"heartbeat with data", false, "Param1,0,,", "Param1,4,,", "is a heartbeat"},
    {"path against the format", false, "\"20 04 24 97 2C 96 2C 64\"", "\"20 04 24 97 2C 65 2C 64\"",
     "names other assemblies"},
    {"assembly path of another instance", false, "\"20 04 24 64 30 03\",    $ path", "\"20 04 24 65 30 03\",    $ path",
     "is not the data of assembly instance 100"},
    {"no classification", false, "[Device Classification]\r\n        Class1 = EtherNetIP;\r\n", "",
     "no [Device Classification]"},
    {"vendor out of range", false, "VendCode = 64311;", "VendCode = 70000;", "VendCode: value"},
    {"product name past 32 characters", false, "ProdName = \"CQ40311 EtherNet/IP to DeviceNet\";",
     "ProdName = \"CQ40311 EtherNet/IP to DeviceNet!\";", "ProdName: value"},
    {"unended entry", false, "                1;                      $ port number",
     "                1                       $ port number", "is not ended by ';'"},
    {"unknown section", false, "[Port]", "[Ports]", "unknown section [Ports]"},
    {"connection without fields", false, "                \"Listen Only\",", "", "14 fields, not 15"},
    {"poll path size", true, "                6,                      $ path size",
     "                5,                      $ path size", "path size 5 does not match"},
    {"empty poll path", true, "6,                      $ path size\r\n                \"20 04 24 96 30 03\"",
     "0,                      $ path size\r\n                \"\"", "does not match the path"},
    {"enumeration of no parameter", true, "Enum2 =", "Enum7 =", "Param7, which does not exist"},
    {"bad date", true, "CreateDate = 12-14-2026;", "CreateDate = 14-12-2026;", "CreateDate: value"},
};

TEST(EdsFormatChecker, NamesEachBrokenRule) {
    const QByteArray eip = etherNetIpEdsBytes(inputs(100, 10));
    const QByteArray dnet = deviceNetEdsBytes(inputs(100, 10));
    // Both files must start without problems, or a message found below could come from the file
    // itself and not from the break.
    ASSERT_EQ(joined(edsProblems(eip)), std::string());
    ASSERT_EQ(joined(edsProblems(dnet)), std::string());
    for (const Break &b : kBreaks) {
        // A fresh copy for each row keeps the breaks from adding up.
        QByteArray broken = b.deviceNet ? dnet : eip;
        // indexOf gives -1 when the text is not there. The assertion then ends the test, so a row
        // that no longer matches the generator's output cannot pass unnoticed.
        const qsizetype at = broken.indexOf(b.from);
        ASSERT_GE(at, 0) << b.what;
        // Replacing by position changes this one occurrence, where replacing by text would change
        // them all.
        broken.replace(at, qsizetype(qstrlen(b.from)), b.to);
        const std::string problems = joined(edsProblems(broken));
        // One break may cause further problems; the row passes as long as the expected one is
        // among them.
        EXPECT_NE(problems.find(b.problem), std::string::npos) << b.what << ":\n" << problems;
    }
}

TEST(EdsFormatChecker, TakesOnlyAsciiWithCrLfLines) {
    const QByteArray eip = etherNetIpEdsBytes(inputs(100, 10));
    QByteArray lf = eip;
    // If a replacement here or below matched nothing, the file would stay intact and the
    // expectation after it would fail, so no separate check is needed.
    lf.replace("\r\n", "\n");
    EXPECT_NE(joined(edsProblems(lf)).find("a line end other than CR LF"), std::string::npos);
    QByteArray latin1 = eip;
    // The hex escape ends before the t, which is no hex digit, so it puts in the single byte E9,
    // outside ASCII.
    latin1.replace("\"Quellnet\"", "\"Quelln\xE9t\"");
    EXPECT_NE(joined(edsProblems(latin1)).find("not printable ASCII"), std::string::npos);
}

} // namespace
