// The EtherNet/IP and DeviceNet EDS of the configured converter.
#include "ConverterSheetsSupport.h"
#include "base/CqError.h"
#include "descriptors/ConfigurationCheck.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"

#include <gtest/gtest.h>

namespace {

// The counts and the node are text because ParGenSettings holds them as text; baud is an index
// into the list of rates. The name also begins the names of the two expected files.
struct Case {
    const char *name;
    const char *input;
    const char *output;
    const char *node;
    int baud;
};

class ConverterEdsFiles : public testing::TestWithParam<Case> {};

// Fixing the time with when() makes the date lines repeatable too, so the comparison covers each
// byte of both files.
TEST_P(ConverterEdsFiles, AreByteExact) {
    const Case &c = GetParam();
    ConverterFolder folder;
    ParGenSettings s = ConverterFolder::typical();
    s.NB_Input = QLatin1String(c.input);
    s.NB_Output = QLatin1String(c.output);
    s.ID_DEV = QLatin1String(c.node);
    s.BAUDRATE = c.baud;
    folder.write(s);
    const QString name = QLatin1String(c.name);
    // With CQ_WRITE_EXPECTED set, compareOrWrite replaces the expected copy and compares nothing,
    // so a pass in that mode says nothing about the content.
    compareOrWrite(converterExportBytes(ConverterExport::EtherNetIpEds, folder.state, ConverterFolder::when()),
                   name + QStringLiteral("_EtherNetIP.eds"));
    compareOrWrite(converterExportBytes(ConverterExport::DeviceNetEds, folder.state, ConverterFolder::when()),
                   name + QStringLiteral("_DeviceNet.eds"));
}

// The cases reach both ends of each range: 0 and 455 bytes, nodes 0 and 63, baud indexes 0 to 2.
// The last argument names each test after its case, so the names must be unique and made of
// letters and digits; renaming one also means renaming its expected files.
INSTANTIATE_TEST_SUITE_P(Configurations, ConverterEdsFiles,
                         testing::Values(Case{"Typical", "100", "10", "12", 1}, Case{"Empty", "0", "0", "0", 0},
                                         Case{"Full", "455", "455", "63", 2},
                                         // One side empty: the owner connection stays, with a 0-byte heartbeat.
                                         Case{"NoOutput", "8", "0", "5", 2}, Case{"NoInput", "0", "455", "7", 0}),
                         [](const testing::TestParamInfo<Case> &param) { return std::string(param.param.name); });

QStringList lines(const QByteArray &bytes) {
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
}

// The value line that follows a multi-line keyword.
QString firstField(const QStringList &file, const QString &key) {
    // The line must match whole: eight spaces, the keyword, " =" and nothing more, so a keyword
    // with its value on the same line isn't found.
    const qsizetype at = file.indexOf(QStringLiteral("        ") + key + QStringLiteral(" ="));
    // Gives a null string when the keyword is missing or is the last line, so a comparison fails
    // instead of reading past the list. From a line such as "10,0," it returns "10".
    return at < 0 || at + 1 >= file.size() ? QString() : file.at(at + 1).trimmed().section(QLatin1Char(','), 0, 0);
}

// The two networks see the data from opposite sides. With 100 input and 10 output bytes, the
// DeviceNet file must offer 10 as its input and 100 as its output, while the EtherNet/IP file
// keeps the counts as configured.
TEST(ConverterEds, TheDeviceNetMasterReadsWhatTheScannerWritesAndTheReverse) {
    ConverterFolder folder;
    folder.write(ConverterFolder::typical());
    const QStringList dnet =
        lines(converterExportBytes(ConverterExport::DeviceNetEds, folder.state, ConverterFolder::when()));
    EXPECT_EQ(firstField(dnet, QStringLiteral("Input1")), QStringLiteral("10"));   // the scanner's output bytes
    EXPECT_EQ(firstField(dnet, QStringLiteral("Output1")), QStringLiteral("100")); // the scanner's input bytes
    const QStringList eip =
        lines(converterExportBytes(ConverterExport::EtherNetIpEds, folder.state, ConverterFolder::when()));
    // The connection sizes default to the configured ones: Param2 carries assembly 100, Param3 assembly 150.
    const qsizetype in = eip.indexOf(QStringLiteral("        Param2 ="));
    const qsizetype out = eip.indexOf(QStringLiteral("        Param3 ="));
    // A missing keyword gives -1, and -1 + 9 would quietly check an unrelated line, so the test
    // stops here first.
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    // The ninth line below the keyword holds minimum, maximum and default. Adding or removing a
    // line in the parameter's layout shifts it, and the 9 must then change in both checks.
    EXPECT_TRUE(eip.at(in + 9).trimmed().startsWith(QStringLiteral("0,455,100,")));
    EXPECT_TRUE(eip.at(out + 9).trimmed().startsWith(QStringLiteral("0,455,10,")));
}

TEST(ConverterEds, FilesAreAsciiWithCrLfLineEnds) {
    ConverterFolder folder;
    folder.write(ConverterFolder::typical());
    for (ConverterExport kind : {ConverterExport::EtherNetIpEds, ConverterExport::DeviceNetEds}) {
        const QByteArray bytes = converterExportBytes(kind, folder.state, ConverterFolder::when());
        // This must hold before the loop: with the last byte known to be a line feed, a carriage
        // return always has a byte after it to look at.
        ASSERT_TRUE(bytes.endsWith("\r\n"));
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            // The cast matters where char is signed: a byte such as 0xE9 would be negative there
            // and pass as smaller than 0x80.
            ASSERT_LT(quint8(bytes[i]), 0x80) << i;
            if (bytes[i] == '\n') {
                ASSERT_EQ(bytes[i - 1], '\r') << i;
            }
            if (bytes[i] == '\r') {
                ASSERT_EQ(bytes.at(i + 1), '\n') << i;
            }
        }
    }
}

// A ParGen.xml edited by hand beyond what the dialog accepts is refused with the dialog's message for the field.
TEST(ConverterEds, RefusesWhatTheDialogRefusesWithItsOwnMessage) {
    struct Bad {
        const char *input;
        const char *output;
        const char *node;
        const char *message;
    };
    // Each row breaks a single field: one above the top, one below the bottom, a four-digit count,
    // and a node one above 63. Both exports must refuse each of them, so a bad DeviceNet node also
    // stops the EtherNet/IP file.
    for (const Bad &bad : {Bad{"456", "10", "12", "Error EtherNet/IP!! Number Byte Input must be between 0 and 455"},
                           Bad{"100", "-1", "12", "Error EtherNet/IP!! Number Byte Output must be between 0 and 455"},
                           Bad{"100", "1000", "12", "Error EtherNet/IP!! Number Byte Output must be between 0 and 455"},
                           Bad{"100", "10", "64", "Error DeviceNet Slave!! ID Device must be between 0 and 63"}}) {
        ConverterFolder folder;
        ParGenSettings s = ConverterFolder::typical();
        s.NB_Input = QLatin1String(bad.input);
        s.NB_Output = QLatin1String(bad.output);
        s.ID_DEV = QLatin1String(bad.node);
        folder.write(s);
        for (ConverterExport kind : {ConverterExport::EtherNetIpEds, ConverterExport::DeviceNetEds}) {
            try {
                converterExportBytes(kind, folder.state, ConverterFolder::when());
                // Reached only if nothing was thrown. It records the failure and goes on, so the
                // remaining kinds and rows are still tried.
                ADD_FAILURE() << "accepted " << bad.input << "/" << bad.output << "/" << bad.node;
            } catch (const CqError &e) {
                EXPECT_EQ(e.message(), QLatin1String(bad.message));
            }
        }
    }
}

// The folder is made but nothing is written into it. The core answers with its general text here;
// the command line turns the same fault into a message that names the file.
TEST(ConverterEds, NeedTheParameterFile) {
    ConverterFolder folder;
    try {
        converterExportBytes(ConverterExport::EtherNetIpEds, folder.state, ConverterFolder::when());
        ADD_FAILURE() << "written without ParGen.xml";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), GsdTexts::NoParGen);
    }
}

// The counts come by the record's rules: a missing element is 455, a baud index outside the list 500K.
TEST(ConverterEds, ReadTheFileByTheRecordsRules) {
    ConverterFolder folder;
    // Leaves out the input count and gives a baud index of 9. The missing input becomes 455 and
    // shows up as Output1, the 7 output bytes become Input1, and the baud line must carry 2 as its
    // default.
    folder.writeRaw("<Par_Gen><EtherNetIP_NB_Output>7</EtherNetIP_NB_Output><DNETS_ID_DEV>3</DNETS_ID_DEV>"
                    "<DNETS_BAUDRATE>9</DNETS_BAUDRATE></Par_Gen>");
    const QStringList dnet =
        lines(converterExportBytes(ConverterExport::DeviceNetEds, folder.state, ConverterFolder::when()));
    EXPECT_EQ(firstField(dnet, QStringLiteral("Input1")), QStringLiteral("7"));
    EXPECT_EQ(firstField(dnet, QStringLiteral("Output1")), QStringLiteral("455"));
    EXPECT_TRUE(
        dnet.contains(QStringLiteral("                0,63,3,                 $ min, max, default data values")));
    EXPECT_TRUE(
        dnet.contains(QStringLiteral("                0,2,2,                  $ min, max, default data values")));
}

// A poll size above what many DeviceNet masters take is warned of, never refused;
// a size the dialog refuses is its fault alone, not a warning too.
TEST(ConfigurationCheck, WarnsOfPollSizesManyDeviceNetMastersRefuse) {
    // Direction and side are opposites: 256 EtherNet/IP input bytes make a DeviceNet poll output
    // of 256 bytes.
    const auto warning = [](const char *direction, int size, const char *side) {
        return QStringLiteral("DeviceNet poll %1 of %2 bytes (the EtherNet/IP %3 bytes) exceeds 255 bytes, the largest "
                              "many DeviceNet masters accept per slave")
            .arg(QLatin1String(direction))
            .arg(size)
            .arg(QLatin1String(side));
    };
    struct Sizes {
        const char *input;
        const char *output;
        bool fails;
        QStringList warnings;
    };
    // 255 is the last size without a warning and 256 the first with one. When both sides are too
    // large, the poll input comes first, and the list comparison holds that order.
    const Sizes cases[] = {
        {"255", "255", false, {}},
        {"256", "10", false, {warning("output", 256, "input")}},
        {"10", "300", false, {warning("input", 300, "output")}},
        {"455", "455", false, {warning("input", 455, "output"), warning("output", 455, "input")}},
        // A refused file's sizes may be defaults read past a fault: no warning on top of the failure.
        {"456", "300", true, {}},
    };
    for (const Sizes &c : cases) {
        ConverterFolder folder;
        ParGenSettings s = ConverterFolder::typical();
        s.NB_Input = QLatin1String(c.input);
        s.NB_Output = QLatin1String(c.output);
        folder.write(s);
        const QList<FileCheck> checks = checkConfigurationFiles(folder.state.Folder_Project, folder.state.Text_Table);
        // The folder holds ParGen.xml as its one configuration file, so exactly one check is
        // expected, and checks[0] can be read only after this.
        ASSERT_EQ(checks.size(), 1) << c.input << "/" << c.output;
        EXPECT_EQ(checks[0].failure.has_value(), c.fails) << c.input << "/" << c.output;
        EXPECT_EQ(checks[0].warnings, c.warnings) << c.input << "/" << c.output;
    }
}

} // namespace
