/*
 * Runs the command-line tool as a separate process and checks its exit code, both output streams
 * and the files it leaves behind. The folder tests write configuration files into a temporary
 * directory, start the tool through runCli, then compare the result with literal text or with
 * bytes the core classes compute inside the test process. The expected codes follow one scheme: 0
 * for success, 1 for input that was read and then refused or found faulty, 2 for wrong usage or
 * input that cannot be used at all. runCli gives -1 and empty texts when the tool does not start,
 * hangs or crashes, so such a run matches none of these codes.
 */
#include "CliRun.h"
#include "base/UComon.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"
#include "editors/EditorFile.h"
#include "editors/EditorRegistry.h"
#include "image/USaveBincc.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A configuration folder whose path has blanks and a non-ASCII letter.
class CliFolder : public testing::Test {
protected:
    // The assertions are fatal: when one fails here, googletest skips the test body, so no test
    // runs against a folder that was not made.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        folder = m_tmp.filePath(QStringLiteral("Linea \u00FC 3"));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // Only joins the names; nothing is created, so it also serves for files that are expected to
    // be absent.
    QString path(const QString &name) const { return QDir(folder).filePath(name); }
    void writeParGen(const QString &nbInput = QStringLiteral("100"), const QString &nbOutput = QStringLiteral("10")) {
        ParGenSettings s = ParGenSettings::dialogDefaults();
        s.IP = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("20")};
        s.ID_DEV = QStringLiteral("12");
        s.NB_Input = nbInput;
        s.NB_Output = nbOutput;
        ParGenFile::write(path(QStringLiteral("ParGen.xml")), s);
    }
    // The core's own image of the folder.
    QByteArray coreImage() const {
        // Computed in the test process from the files as they stand now, so call it after
        // writeParGen and before changing the folder again. Folder_Project is assigned before
        // Set_Files, and the image is taken only after Compile_Configuration.
        UComon state(m_tmp.path());
        state.Folder_Project = folder;
        state.Set_Files();
        USaveBincc bin(state);
        bin.Compile_Configuration();
        return bin.image();
    }
    // An editor file of the folder with one row in its first table.
    void writeEditorFile(const QString &windowClass, const QStringList &row) {
        // The registry supplies both the format and the file name, so tests name only the window
        // class. An unknown class fails the test, but the fatal assertion leaves just this helper:
        // the calling test goes on without the file.
        const EditorDeclaration *declaration = EditorRegistry::find(windowClass);
        ASSERT_NE(declaration, nullptr);
        EditorFile file(declaration->format);
        // Tables count from 0 here but rows from 1, which matches the "row 1" in the messages of
        // check.
        file.table(0).setRowTexts(1, row);
        writeBytes(path(declaration->fileName), file.toBytes());
    }

    // Removed with its contents when the fixture goes away. The configuration is a subfolder of
    // it, so files put directly in m_tmp, such as export targets, are not part of the
    // configuration being read.
    QTemporaryDir m_tmp;
    QString folder;
};

// Covers the default target, bin/bank.bin inside the configuration folder, which the tool has to
// create itself, and then a target named with -o.
TEST_F(CliFolder, CompileWritesTheCoresImage) {
    writeParGen();
    const CliRun run = runCli({QStringLiteral("compile"), folder});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray image = readAll(path(QStringLiteral("bin/bank.bin")));
    EXPECT_EQ(image, coreImage());
    // The sum is printed twice, in decimal and as eight padded hexadecimal digits: 48879 would
    // read "checksum 48879 (0x0000BEEF)". toUpper is applied to the digits alone, so the "0x"
    // stays in lower case.
    const quint32 sum = USaveBincc::imageChecksum(image);
    EXPECT_EQ(run.out, QStringLiteral("%1: 2048 bytes, checksum %2 (0x%3)\n")
                           .arg(QDir::toNativeSeparators(path(QStringLiteral("bin/bank.bin"))))
                           .arg(sum)
                           .arg(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')).toUpper()));
    // The accented letter checks that a non-ASCII argument reaches the file system unchanged; the
    // bytes must be the same as in the default target.
    const QString other = path(QStringLiteral("other \u00E9.bin"));
    EXPECT_EQ(runCli({QStringLiteral("compile"), folder, QStringLiteral("-o"), other}).exitCode, 0);
    EXPECT_EQ(readAll(other), image);
}

TEST_F(CliFolder, CompileOfAMalformedParameterFileWritesNothing) {
    // The inner element is closed by the wrong end tag, so the XML parser itself gives up. The
    // file was readable, hence exit 1 and not 2.
    writeBytes(path(QStringLiteral("ParGen.xml")), "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>");
    const CliRun run = runCli({QStringLiteral("compile"), folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.err.isEmpty());
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("bin/bank.bin"))));
}

TEST_F(CliFolder, ReadOutShowsFieldsAndACorruptedChecksum) {
    writeParGen();
    QByteArray image = coreImage();
    // Both sums are taken before the byte changes. Raising byte 60 by one is expected to raise the
    // computed sum by one, while the sum stored in the image stays as it was, so the two differ by
    // exactly 1.
    const quint32 computed = USaveBincc::imageChecksum(image) + 1;
    const quint32 stored = USaveBincc::imageChecksum(image);
    image[60] = char(image[60] + 1);
    const QString file = path(QStringLiteral("bank.bin"));
    writeBytes(file, image);

    // A wrong checksum does not suppress the read-out: the fields are still printed in full, and
    // only the last line and exit code 1 report the mismatch.
    const CliRun text = runCli({QStringLiteral("inspect"), file});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("DNet_Baudrate: 500000\n")));
    // The line break on both sides makes the match cover a whole line, so "12" cannot be found
    // inside a longer number or another field's name. Fixed_060 reads 1 because the test raised
    // that byte from 0.
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nDNet_Node_ID: 12\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nEIP_IP: 192.168.0.20\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nEIP_NB_Input: 100\n")));
    EXPECT_TRUE(text.out.contains(QStringLiteral("\nFixed_060: 1\n")));
    EXPECT_TRUE(
        text.out.endsWith(QStringLiteral("\nChecksum: stored %1, computed %2: MISMATCH\n").arg(stored).arg(computed)));

    // The JSON form must give the same verdict through its exit code. Addresses are strings in it
    // and counts are numbers.
    const CliRun json = runCli({QStringLiteral("inspect"), file, QStringLiteral("--json")});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(root[QStringLiteral("fields")][QStringLiteral("EIP_Subnet_Mask")].toString(), "255.255.255.0");
    EXPECT_EQ(root[QStringLiteral("fields")][QStringLiteral("EIP_NB_Output")].toInt(), 10);
    // The checksum is an unsigned 32-bit value. toInt would return its default for anything above
    // 2147483647, so the 64-bit toInteger is used.
    EXPECT_EQ(root[QStringLiteral("checksum")][QStringLiteral("stored")].toInteger(), stored);
    EXPECT_FALSE(root[QStringLiteral("checksum")][QStringLiteral("ok")].toBool());
}

TEST_F(CliFolder, ReadOutRefusesAFileOfAnotherSize) {
    const QString file = path(QStringLiteral("bank.bin"));
    // An empty file, one byte too short and one byte too long: the size must match exactly, and
    // nothing is shown of a file that fails. Unlike a bad checksum this gives exit 2, since such a
    // file is no image at all.
    for (const int size : {0, 2047, 2049}) {
        writeBytes(file, QByteArray(size, '\0'));
        const CliRun run = runCli({QStringLiteral("inspect"), file});
        EXPECT_EQ(run.exitCode, 2) << size;
        EXPECT_TRUE(run.out.isEmpty()) << size;
        EXPECT_TRUE(run.err.contains(QStringLiteral("exactly 2048 bytes"))) << size;
    }
}

// What is not a regular file is named in the system's own form, exit 2, and
// never opened (each system's pipes and devices: CliSystemTest.cpp).
TEST_F(CliFolder, InspectNamesWhatIsNotAFile) {
    // Each pair holds the argument and the text expected on standard error. The paths are turned
    // to native separators because the tool prints them that way, with backslashes on Windows.
    const std::pair<QString, QString> cases[] = {
        {folder, QDir::toNativeSeparators(folder) + QStringLiteral(": Is a directory")},
        {path(QStringLiteral("missing.bin")),
         QDir::toNativeSeparators(path(QStringLiteral("missing.bin"))) + QStringLiteral(": No such file")},
    };
    for (const auto &[given, said] : cases) {
        const CliRun run = runCli({QStringLiteral("inspect"), given});
        EXPECT_EQ(run.exitCode, 2) << given.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << given.toStdString();
        EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    }
}

// A row that passes the check while the data areas hold 100 bytes. Its first text is the slave ID,
// which must be 1 to 247; the TCP row below has the server address and port before it. Both ask
// for 10 registers of two bytes, so 20 bytes.
const QStringList kSetAccessRow{"1", "Holding Register", "0", "10", "100", "3", "0", "", "N", "m"};
const QStringList kTcpMasterRow{"10.0.0.1", "502", "1", "Holding Register", "0", "10", "100", "3", "0", "",
                                "N",        "N",   "m"};

// A faulty file does not end the run: the later ones still get their line, and one error anywhere
// makes the exit code 1. Files the folder does not hold get no line.
TEST_F(CliFolder, CheckReportsEveryFileInRegistryOrder) {
    writeParGen(QStringLiteral("100"), QStringLiteral("100"));
    QStringList bad = kSetAccessRow;
    // Changes the copy only; kSetAccessRow stays valid for the tests that use it afterwards. 0
    // lies just below the lowest slave ID, 1.
    bad[0] = QStringLiteral("0");
    writeEditorFile(QStringLiteral("TFSetAccess"), bad);
    writeEditorFile(QStringLiteral("TFModbus_TCP_Master_Set_Access"), kTcpMasterRow);
    const CliRun run = runCli({QStringLiteral("check"), folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out.toStdString(),
              QStringLiteral("ParGen.xml: OK\n"
                             "Modbus_Access.xml: Error row 1!! [Modbus Read] Slave ID must be between 1 "
                             "and 247\n"
                             "Modbus_TCP_Master_Access.xml: OK\n")
                  .toStdString());

    // Replaces the faulty Modbus_Access.xml, after which the same folder passes with 0.
    writeEditorFile(QStringLiteral("TFSetAccess"), kSetAccessRow);
    EXPECT_EQ(runCli({QStringLiteral("check"), folder}).exitCode, 0);
    // The folder's own data-area sizes bound the rows: 10 registers do not fit in 10 bytes.
    writeParGen(QStringLiteral("100"), QStringLiteral("10"));
    // Only the output size went from 100 to 10, so that is the size which bounds read rows: 10
    // registers need 20 bytes and 10 are there. The row itself is the one accepted a moment ago.
    const CliRun small = runCli({QStringLiteral("check"), folder});
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_TRUE(
        small.out.contains(QStringLiteral("\nModbus_TCP_Master_Access.xml: Error row 1!! [Modbus Read] Too many")))
        << small.out.toStdString();
}

TEST_F(CliFolder, CheckTakesTheParameterFileRulesAndParserMessages) {
    // 456 is one above the highest permitted input size, 455. The second file is cut off before
    // its end tags, so it meets the XML parser rather than a rule of the editor.
    writeParGen(QStringLiteral("456"));
    writeBytes(path(QStringLiteral("Modbus_Access.xml")), "<Modbus_Access><Read>");
    const CliRun run = runCli({QStringLiteral("check"), folder});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    // Two report lines and the empty text after the final line break make three parts.
    ASSERT_EQ(lines.size(), 3) << run.out.toStdString();
    EXPECT_EQ(lines[0], "ParGen.xml: Error EtherNet/IP!! Number Byte Input must be between 0 and 455");
    // Only the file name in front is fixed; the wording after it comes from the parser and is not
    // compared.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Modbus_Access.xml: "))) << lines[1].toStdString();
    EXPECT_NE(lines[1], "Modbus_Access.xml: OK");
}

// Every reader takes the first node for the root, so a file an editor saved with a
// declaration or a comment first reads as all defaults: check calls it an error and
// the exports refuse it; the commissioning sheet is still written, with the check's line.
TEST_F(CliFolder, AParameterFileNotBeginningWithItsRootIsRefused) {
    writeParGen();
    const QByteArray written = readAll(path(QStringLiteral("ParGen.xml")));
    // The complete line of check, kept without its line break so that the break can be added where
    // the whole output is compared.
    const QByteArray line = "ParGen.xml: the file does not begin with its Par_Gen element (a declaration or a comment "
                            "stands first), so every value would be read as its default";
    for (const QByteArray &before :
         {QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"), QByteArray("<!-- saved by an editor -->\n")}) {
        SCOPED_TRACE(before.toStdString());
        // The configuration behind the prefix is the valid one written above, so the prefix alone
        // causes the refusal. Building from the saved bytes keeps the second pass from having both
        // prefixes.
        writeBytes(path(QStringLiteral("ParGen.xml")), before + written);
        const CliRun check = runCli({QStringLiteral("check"), folder});
        EXPECT_EQ(check.exitCode, 1);
        EXPECT_EQ(check.out.toUtf8(), line + "\n");
        // The exports print the reason to standard error, whereas check puts it in its report on
        // standard output. No target may be left behind, or the next command would meet an
        // existing file.
        for (const char *command : {"export-eip-eds", "export-dnet-eds"}) {
            const QString target = m_tmp.filePath(QStringLiteral("x.eds"));
            const CliRun run = runCli({QLatin1String(command), folder, target});
            EXPECT_EQ(run.exitCode, 1) << command;
            EXPECT_TRUE(run.err.contains(QStringLiteral("does not begin with its Par_Gen element"))) << command;
            EXPECT_FALSE(QFileInfo::exists(target)) << command;
        }
        const QString sheet = m_tmp.filePath(QStringLiteral("sheet.html"));
        // The second pass finds the sheet of the first still in place, and --force lets it be
        // replaced.
        const CliRun report = runCli({QStringLiteral("report"), folder, sheet, QStringLiteral("--force")});
        EXPECT_EQ(report.exitCode, 0) << report.err.toStdString();
        EXPECT_TRUE(readAll(sheet).contains("does not begin with its Par_Gen element"));
    }
}

// The receive byte map is checked with its frame file: a position claimed twice fails.
TEST_F(CliFolder, CheckFindsAPositionTheByteMapUsesTwice) {
    // Two frames of 8 bytes, 0x181 and 0x201. The rows of the byte map below belong to them by
    // order: its first row to 0x181, its second to 0x201.
    writeBytes(path(QStringLiteral("Receive_Frame.xml")),
               "<PROFINET_to_Receive_CAN><Receive_Frames>"
               "<row Cob_Id=\"0x181\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
               "<row Cob_Id=\"0x201\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
               "</Receive_Frames></PROFINET_to_Receive_CAN>");
    // The tail shared by both map rows. 65535 is repeated in them without being reported, so it
    // does not count as a position.
    const QByteArray rest = " B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" B8=\"65535\"/>";
    // Position 12 stands in B1 of the first row and in B3 of the second. The expected message
    // names the later use first, then the earlier one.
    writeBytes(path(QStringLiteral("Receive_Info.xml")),
               "<Receive_Frames_Info><row B1=\"12\" B2=\"65535\" B3=\"65535\"" + rest +
                   "<row B1=\"65535\" B2=\"65535\" B3=\"12\"" + rest + "</Receive_Frames_Info>");
    const CliRun run = runCli({QStringLiteral("check"), folder});
    EXPECT_EQ(run.exitCode, 1);
    // The frame file is sound by itself; the clash belongs to the map's line. There is no
    // ParGen.xml in this folder, and the report says nothing of it.
    EXPECT_EQ(run.out.toStdString(), "Receive_Frame.xml: OK\n"
                                     "Receive_Info.xml: Error!! The Byte 12 is used in COB ID 0x201 in Byte 3 and "
                                     "in COB ID 0x181 in Byte 1\n");
}

// A byte map places the bytes of its frames: without the frame file nothing of it
// would be read, whether it is whole or broken, so check must not call it OK.
TEST_F(CliFolder, CheckRefusesAByteMapWhoseFrameFileIsMissing) {
    // The file to write, its bytes and the entire expected output.
    struct Case {
        const char *info;
        QByteArray bytes;
        const char *line;
    };
    // A map cut off in the middle, a whole but empty one, and one for the other direction with a
    // value that is no number. The text depends only on which frame file is absent, never on the
    // state of the map.
    const Case cases[] = {
        {"Receive_Info.xml", "<Receive_Frames_Info><row B1=\"1\"",
         "Receive_Info.xml: not checked: it needs Receive_Frame.xml, which is missing\n"},
        {"Receive_Info.xml", "<Receive_Frames_Info/>",
         "Receive_Info.xml: not checked: it needs Receive_Frame.xml, which is missing\n"},
        {"Send_Info.xml", "<Send_Frames_Info><row B1=\"x\"/></Send_Frames_Info>",
         "Send_Info.xml: not checked: it needs Send_Frame.xml, which is missing\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        writeBytes(path(QLatin1String(c.info)), c.bytes);
        const CliRun run = runCli({QStringLiteral("check"), folder});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out.toStdString(), c.line);
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        // Without this the Receive_Info.xml of the second case would add its own line to the
        // output of the third.
        QFile::remove(path(QLatin1String(c.info)));
    }
}

// Texts come from the language file beside the tool; an unknown language keeps English.
TEST_F(CliFolder, OptionsTakeTheirValueAfterAnEqualsSignAndDoubleDashEndsThem) {
    // An input size of 456 produces an error whose text is translated, which shows whether the
    // language was taken.
    writeParGen(QStringLiteral("456"));
    const CliRun german = runCli({QStringLiteral("--language=Deutsch"), QStringLiteral("check"), folder});
    EXPECT_EQ(german.exitCode, 1);
    EXPECT_TRUE(german.out.contains(QStringLiteral("Fehler EtherNet/IP"))) << german.out.toStdString();
    // Back to valid sizes, so that the compile runs below can fail only because of their
    // arguments.
    writeParGen();
    const QString other = path(QStringLiteral("other.bin"));
    // Behind "--" the -o is no option any more. compile then has three plain arguments, the
    // folder, "-o" and the path, where it takes one: a usage error, and nothing is written.
    EXPECT_EQ(runCli({QStringLiteral("compile"), QStringLiteral("--"), folder, QStringLiteral("-o"), other}).exitCode,
              2);
    EXPECT_FALSE(QFileInfo::exists(other));
    // The same words with -o in front of "--": the option counts and the folder is the one plain
    // argument.
    EXPECT_EQ(runCli({QStringLiteral("compile"), QStringLiteral("-o"), other, QStringLiteral("--"), folder}).exitCode,
              0);
    EXPECT_EQ(readAll(other), coreImage());
}

TEST_F(CliFolder, CheckSpeaksTheChosenLanguage) {
    writeParGen(QStringLiteral("456"));
    // The value may also be a separate argument, and the option may stand before the command, as
    // here, or after the folder, as in the run below.
    const CliRun german =
        runCli({QStringLiteral("--language"), QStringLiteral("Deutsch"), QStringLiteral("check"), folder});
    EXPECT_EQ(german.exitCode, 1);
    EXPECT_EQ(german.out.toStdString(),
              "ParGen.xml: Fehler EtherNet/IP!! Erlaubte Anzahl der Eingangsbytes: 0 bis 455\n");
    // A plain name without a language file is no usage error; the report simply stays in English.
    // Names that look like paths or devices are refused instead, see
    // UsageErrorsExitWithTwoAndPrintOnlyToStandardError.
    const CliRun unknown =
        runCli({QStringLiteral("check"), folder, QStringLiteral("--language"), QStringLiteral("Klingon")});
    EXPECT_EQ(unknown.out.toStdString(),
              "ParGen.xml: Error EtherNet/IP!! Number Byte Input must be between 0 and 455\n");
}

TEST_F(CliFolder, ExportGsdKeepsAnExistingFileUnlessForced) {
    writeParGen();
    const QString target = path(QStringLiteral("Line3.GSD"));
    writeBytes(target, "keep me");
    // Refusing to overwrite counts as exit 2, and the old content must survive byte for byte.
    const CliRun refused = runCli({QStringLiteral("export-gsd"), folder, target});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_FALSE(refused.err.isEmpty());
    EXPECT_EQ(readAll(target), "keep me");

    EXPECT_EQ(runCli({QStringLiteral("export-gsd"), folder, target, QStringLiteral("--force")}).exitCode, 0);
    // The two numbers are the input and output sizes of writeParGen, 100 and 10; the exported file
    // must carry these and not the defaults.
    EXPECT_EQ(readAll(target), gsdBytes({100, 10}));
    // The file-name rule of the export: ".gsd" appended. (Another name: on Windows
    // Line3.gsd would be the Line3.GSD just written.)
    EXPECT_EQ(runCli({QStringLiteral("export-gsd"), folder, path(QStringLiteral("Line4"))}).exitCode, 0);
    EXPECT_EQ(readAll(path(QStringLiteral("Line4.gsd"))), gsdBytes({100, 10}));
}

TEST_F(CliFolder, ExportGsdWithoutParameterFile) {
    // Another configuration file has to be there: an entirely empty folder is refused earlier with
    // a different message, as the table in ExitCodesTellUnreadableFromRefusedInputs shows.
    writeEditorFile(QStringLiteral("TFSetAccess"), kSetAccessRow);
    const CliRun run = runCli({QStringLiteral("export-gsd"), folder, path(QStringLiteral("x.gsd"))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err,
              "cq40311-cli: Error! Please set the Set Communication Parameter before to create the GSD file\n");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.gsd"))));
}

// The EDS file but for its local creation and modification times.
QByteArray withoutTimes(const QByteArray &eds) {
    // Drops whole lines by their key, so a line such as "CreationTime=10:15AM" goes and all others
    // are compared. The tool and the test read the clock at different moments, and a minute may
    // pass between them.
    QList<QByteArray> lines = eds.split('\n');
    lines.removeIf([](const QByteArray &l) { return l.contains("Time=") || l.contains("Date="); });
    return lines.join('\n');
}

TEST_F(CliFolder, ExportEdsKeepsAnExistingFileUnlessForced) {
    // This makes the folder a configuration. The two files the EDS is built from do not exist
    // here, and the export is still expected to succeed with the content that readInputs gives for
    // their absence.
    writeParGen();
    const QString target = path(QStringLiteral("Line3.eds"));
    writeBytes(target, "keep me");
    EXPECT_EQ(runCli({QStringLiteral("export-eds"), folder, target}).exitCode, 2);
    EXPECT_EQ(readAll(target), "keep me");
    const CliRun forced = runCli({QStringLiteral("export-eds"), folder, target, QStringLiteral("--force")});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    const QByteArray expected = Eds::bytes(
        Eds::readInputs(path(QStringLiteral("PDO_Access.xml")), path(QStringLiteral("SDO_Server_Access.xml"))),
        QDateTime::currentDateTime());
    EXPECT_EQ(withoutTimes(readAll(target)), withoutTimes(expected));
}

// A broken ParGen.xml has its own line; a file that does not take its sizes from it is checked on its own.
TEST_F(CliFolder, CheckReportsABrokenParameterFileOnItsOwnLine) {
    writeBytes(path(QStringLiteral("ParGen.xml")), "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>");
    writeEditorFile(QStringLiteral("TFSetAccess"), kSetAccessRow);
    writeBytes(path(QStringLiteral("Receive_Frame.xml")),
               "<PROFINET_to_Receive_CAN><Receive_Frames>"
               "<row Cob_Id=\"0x181\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
               "</Receive_Frames></PROFINET_to_Receive_CAN>");
    const CliRun run = runCli({QStringLiteral("check"), folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    QStringList lines = run.out.split(QLatin1Char('\n'));
    // Three report lines plus the empty part after the last line break.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ParGen.xml: ")) && lines[0].contains(QStringLiteral("mismatch")))
        << lines[0].toStdString();
    // The empty last part is kept by mid, so joining restores the final line break and the text
    // can be compared to its end. Receive_Frame.xml needs no sizes and is therefore checked as
    // usual.
    EXPECT_EQ(lines.mid(1).join(QLatin1Char('\n')).toStdString(),
              "Modbus_Access.xml: not checked: it takes its data-area sizes from ParGen.xml, which could not be read\n"
              "Receive_Frame.xml: OK\n");
}

// A ParGen.xml that cannot be read at all is reported on standard error, and the
// editors that take their sizes from it are not checked against the defaults.
TEST_F(CliFolder, CheckDoesNotSizeEditorsByAParameterFileItCannotRead) {
    // A directory under the file's name cannot be read as a file on any system, whatever rights
    // the user running the tests has.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ParGen.xml"))));
    writeEditorFile(QStringLiteral("TFSetAccess"), kSetAccessRow);
    writeBytes(path(QStringLiteral("Receive_Frame.xml")),
               "<PROFINET_to_Receive_CAN><Receive_Frames>"
               "<row Cob_Id=\"0x181\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" Mnemonic=\"\"/>"
               "</Receive_Frames></PROFINET_to_Receive_CAN>");
    const CliRun run = runCli({QStringLiteral("check"), folder});
    // Exit 2 outranks the usual 1, although the report is still printed for the other files.
    // ParGen.xml itself appears only on standard error and has no line in the report.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("ParGen.xml: Is a directory"))) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(),
              "Modbus_Access.xml: not checked: it takes its data-area sizes from ParGen.xml, which could not be read\n"
              "Receive_Frame.xml: OK\n");
}

// What cannot be read at all exits with 2, what was read and refused with 1; every error names the tool first.
// (A file the system will not let the tool read: CliSystemTest.cpp.)
TEST_F(CliFolder, ExitCodesTellUnreadableFromRefusedInputs) {
    // The two ways to spoil a file: a directory in its place cannot be read (exit 2), a wrong end
    // tag can be read but not parsed (exit 1).
    const auto makeFolder = [](const QString &p) { ASSERT_TRUE(QDir().mkpath(p)); };
    const auto malformed = [](const QString &p) { writeBytes(p, "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>"); };
    struct Case {
        const char *command;
        const char *file; // made by setUp in the case's folder; none: the folder stays empty
        std::function<void(const QString &)> setUp;
        int exitCode;
        const char *error;
    };
    // A null in the third column leaves setUp empty, and the file is then written as a plain
    // <Modbus_Access/>. A null in the second leaves the folder empty, which is refused as no
    // configuration. The first row must keep writing Modbus_Access.xml, because the last step of
    // this test uses that file.
    const Case cases[] = {
        {"compile", "Modbus_Access.xml", nullptr, 2, "ParGen.xml: No such file or directory"},
        {"compile", "ParGen.xml", makeFolder, 2, "ParGen.xml: Is a directory"},
        {"compile", "ParGen.xml", malformed, 1, "mismatch"},
        {"check", nullptr, nullptr, 2, ": holds none of a configuration's files"},
        {"check", "ParGen.xml", makeFolder, 2, "ParGen.xml: Is a directory"},
        {"check", "Modbus_Access.xml", makeFolder, 2, "Modbus_Access.xml: Is a directory"},
        {"export-gsd", "ParGen.xml", makeFolder, 2, "ParGen.xml: Is a directory"},
        {"export-gsd", "ParGen.xml", malformed, 1, "mismatch"},
        {"export-gsd", nullptr, nullptr, 2, ": holds none of a configuration's files"},
        {"export-eds", "PDO_Access.xml", makeFolder, 2, "PDO_Access.xml: Is a directory"},
        {"export-eds", nullptr, nullptr, 2, ": holds none of a configuration's files"},
        {"export-eip-eds", "Modbus_Access.xml", nullptr, 2, "set the Set Communication Parameter"},
        {"export-dnet-eds", "Modbus_Access.xml", nullptr, 2, "set the Set Communication Parameter"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString where = QStringLiteral("%1 %2").arg(QLatin1String(c.command)).arg(c.file ? c.file : "none");
        // A fresh folder for each row, numbered from 1, so nothing made for one case can influence
        // the next.
        const QString caseFolder = m_tmp.filePath(QStringLiteral("case %1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(caseFolder));
        if (c.file) {
            const QString file = QDir(caseFolder).filePath(QLatin1String(c.file));
            c.setUp ? c.setUp(file) : writeBytes(file, "<Modbus_Access/>");
        }
        const QString target = QDir(caseFolder).filePath(QStringLiteral("out.file"));
        QStringList arguments{QLatin1String(c.command), caseFolder};
        // Only the exports take a target. Given to compile or check it would be one argument too
        // many, and that usage error would also exit with 2 in place of the error under test.
        if (QLatin1String(c.command).startsWith(QLatin1String("export")))
            arguments << target;
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << where.toStdString() << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << where.toStdString() << "\n" << run.err.toStdString();
        // The final line break would otherwise yield an empty part that cannot begin with the
        // tool's name.
        for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.startsWith(QStringLiteral("cq40311-cli: ")))
                << where.toStdString() << ": " << line.toStdString();
        // A run that fails must leave no output: neither the export target nor the bin folder that
        // compile makes.
        EXPECT_FALSE(QFileInfo::exists(target)) << where.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(caseFolder).filePath(QStringLiteral("bin")))) << where.toStdString();
    }
    // A path that is a file is no folder.
    const CliRun file =
        runCli({QStringLiteral("check"), QDir(m_tmp.path()).filePath(QStringLiteral("case 1/Modbus_Access.xml"))});
    // The path is the file written for the first row of the table. It exists, so the tool has to
    // report that it is not a folder rather than that it is absent.
    EXPECT_EQ(file.exitCode, 2);
    EXPECT_TRUE(file.err.startsWith(QStringLiteral("cq40311-cli: ")) &&
                file.err.endsWith(QStringLiteral(": not a folder\n")))
        << file.err.toStdString();
}

// The windows never open a configuration whose name Windows cannot hold as a
// folder, and neither does the tool, wherever the folder came from. Windows
// itself makes no folder of most of these names; "Line3." (and "Line 3 ") it
// takes for the folder without the dot (the blank), and the tool still refuses
// the name it was given.
TEST(Cli, AFolderNameTheWindowsRefuseIsNoConfiguration) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
#ifdef _WIN32
    const char *const names[] = {"Line3.", "Line 3 "};
#else
    // Reserved device names, with and without an extension, a dot or blank at the end, and
    // characters Windows forbids. Other systems create all of these, so the refusal must come from
    // the tool.
    const char *const names[] = {"CON", "nul.txt", "Line3.", "Line 3 ", "a:b", "Line<3>"};
#endif
    for (const char *name : names) {
        const QString folder = tmp.filePath(QLatin1String(name));
        ASSERT_TRUE(QDir().mkpath(folder)) << name;
        // A complete default configuration, so that the name is the only reason left for a
        // refusal.
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), ParGenSettings::dialogDefaults());
        for (const char *command : {"check", "compile"}) {
            const CliRun run = runCli({QLatin1String(command), folder});
            EXPECT_EQ(run.exitCode, 2) << command << " " << name;
            // The whole error output is compared, so nothing else may be printed. The two-argument
            // form of arg fills both places in one pass, and a percent sign in the temporary path
            // could not be taken for a place marker.
            EXPECT_EQ(run.err, QStringLiteral("cq40311-cli: %1: \"%2\" is not a valid configuration name\n")
                                   .arg(QDir::toNativeSeparators(folder), QLatin1String(name)))
                << command << " " << name << ": " << run.err.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("bin")))) << name;
    }
}

TEST(Cli, UsageErrorsExitWithTwoAndPrintOnlyToStandardError) {
    // Among them: no command, an unknown one, too few and too many arguments, an option the
    // command does not take, an option without its value, a value given to a switch, and language
    // names that are paths, drive prefixes, devices or empty. Paths that do not exist are held to
    // the same code.
    const QList<QStringList> lines = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("compile")},
        {QStringLiteral("compile"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("--json")},
        {QStringLiteral("inspect"), QStringLiteral("a"), QStringLiteral("--bogus")},
        {QStringLiteral("compile"), QStringLiteral("a"), QStringLiteral("-o")},
        {QStringLiteral("--language")},
        {QStringLiteral("--language"), QStringLiteral("../English"), QStringLiteral("check"), QStringLiteral("a")},
        {QStringLiteral("--language=nul"), QStringLiteral("check"), QStringLiteral("a")},
        {QStringLiteral("--language=c:English"), QStringLiteral("check"), QStringLiteral("a")},
        {QStringLiteral("check"), QStringLiteral("/no/such/folder")},
        {QStringLiteral("inspect"), QStringLiteral("/no/such/bank.bin")},
        {QStringLiteral("inspect"), QStringLiteral("a"), QStringLiteral("--json=yes")},
        {QStringLiteral("--language=")},
        // After "--" an option is an argument like any other: one too many here.
        {QStringLiteral("compile"), QStringLiteral("a"), QStringLiteral("--"), QStringLiteral("--json")},
    };
    for (const QStringList &line : lines) {
        const CliRun run = runCli(line);
        EXPECT_EQ(run.exitCode, 2) << line.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << line.join(' ').toStdString();
        // Standard output stays empty so that a script reading it never takes an error text for a
        // result.
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("cq40311-cli: "))) << line.join(' ').toStdString();
    }
}

TEST(Cli, VersionAndHelp) {
    const CliRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "CQ40311 1.001\n");
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("-h, --help")));
    // The short form must print exactly the same text as the long one.
    EXPECT_EQ(runCli({QStringLiteral("-h")}).out, help.out);
    // The blank after the name makes the match end with the command, so an example of a longer
    // command beginning alike would not do.
    for (const char *command : {"compile", "inspect", "check", "export-gsd", "export-eds"})
        EXPECT_TRUE(help.out.contains(QStringLiteral("Example: cq40311-cli %1 ").arg(QLatin1String(command))))
            << command;
}

} // namespace
