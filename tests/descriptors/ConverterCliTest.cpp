// cq40311-cli export-eip-eds, export-dnet-eds and report, run as a script runs them.
#include "ConverterSheetsSupport.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A run that crashes or outlasts the 30 seconds that run allows comes back with exit code -1, so
// it can't pass for any of the codes 0, 1 and 2 expected below.
ProcessRun cli(const QStringList &arguments) {
    return run(QStringLiteral(CQ_CLI_PATH), arguments);
}

// The lines of an EDS without the four of its making, which carry the moment it was written.
QStringList timeless(const QByteArray &eds) {
    QStringList lines = QString::fromLatin1(eds).split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString &line) {
        // The process stamps the file with its own clock while the core is given a fixed time, so
        // these lines differ between the two. A line such as "        ModTime = 09:05:07;" goes;
        // the indent, the keyword and " = " must all be there for it to match.
        return line.contains(QRegularExpression(QStringLiteral("^\\s+(Create|Mod)(Date|Time) = ")));
    });
    return lines;
}

// Ties a subcommand to the export kind it should run, so a test can ask the core for the same
// sheet and its extension.
struct Command {
    const char *name;
    ConverterExport kind;
};
const Command kCommands[] = {{"export-eip-eds", ConverterExport::EtherNetIpEds},
                             {"export-dnet-eds", ConverterExport::DeviceNetEds},
                             {"report", ConverterExport::CommissioningSheet}};

// The folder name holds spaces and a non-ASCII letter, so the path must survive the trip through
// the process arguments as well as the file calls.
TEST(ConverterCli, WritesWhatTheCoreWritesAndKeepsAnExistingFileUnlessForced) {
    ConverterFolder folder(QStringLiteral("Linea \u00FC 3"));
    folder.write(ConverterFolder::typical());
    for (const Command &command : kCommands) {
        // The name already ends in the extension of its kind, so the file is expected under
        // exactly this path.
        const QString target =
            folder.path(QStringLiteral("out_") + QLatin1String(command.name) + '.' + exportRow(command.kind).extension);
        const QStringList args = {QLatin1String(command.name), folder.state.Folder_Project, target};
        ProcessRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << command.name << r.err.toStdString();
        // Made inside the test process from the same ParGen.xml, which lets the file from the
        // command line be compared line by line. The sheet is checked by its opening alone, since
        // timeless knows just the date lines of an EDS.
        const QByteArray core = converterExportBytes(command.kind, folder.state, ConverterFolder::when());
        if (command.kind == ConverterExport::CommissioningSheet)
            EXPECT_TRUE(readFile(target).startsWith("<!DOCTYPE html>"));
        else
            EXPECT_EQ(timeless(readFile(target)), timeless(core)) << command.name;

        // Replaces the export with known content, so the refused run can be shown to leave it
        // alone and the forced one to overwrite it. It is closed first so that the bytes are on
        // disk before the next process starts.
        QFile mine(target);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("mine");
        mine.close();
        r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << command.name;
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("cq40311-cli: "))) << r.err.toStdString();
        EXPECT_EQ(readFile(target), "mine");
        r = cli(args + QStringList{QStringLiteral("--force")});
        EXPECT_EQ(r.exitCode, 0) << command.name << r.err.toStdString();
        EXPECT_NE(readFile(target), "mine");
    }
}

// A script's name gets the extension it lacks, as the save dialog's does.
TEST(ConverterCli, AddsTheExtensionWhenTheNameHasNone) {
    // The bare name must not exist afterwards: the extension belongs to the one file written, not
    // to a second copy beside it.
    ConverterFolder folder;
    folder.write(ConverterFolder::typical());
    for (const Command &command : kCommands) {
        const QString stem = folder.path(QStringLiteral("plain_") + QLatin1String(command.name));
        const ProcessRun r = cli({QLatin1String(command.name), folder.state.Folder_Project, stem});
        ASSERT_EQ(r.exitCode, 0) << command.name << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(stem)) << command.name;
        EXPECT_TRUE(QFileInfo::exists(stem + '.' + exportRow(command.kind).extension)) << command.name;
    }
}

// A missing ParGen.xml is a missing input (2), said naming the file asked for; one out of range
// was read and refused (1).
TEST(ConverterCli, RefusesAMissingOrOutOfRangeParameterFile) {
    ConverterFolder folder;
    // The folder exists and holds another configuration file, so what is missing is ParGen.xml
    // alone and not the whole configuration.
    QFile other(folder.path(QStringLiteral("Modbus_Access.xml")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<Modbus_Access/>");
    other.close();
    for (const Command &command : kCommands) {
        const QString target = folder.path(QStringLiteral("x"));
        const ProcessRun r = cli({QLatin1String(command.name), folder.state.Folder_Project, target});
        EXPECT_EQ(r.exitCode, 2) << command.name;
        // The whole error output is compared: program name, message and one line end. The message
        // comes from the default texts in folder.state, so the process has to speak with those
        // same texts.
        EXPECT_EQ(r.err, QStringLiteral("cq40311-cli: ") +
                             missingParGenMessage(exportRow(command.kind), folder.state.Text_Table) +
                             QLatin1Char('\n'));
        // Makes sure the comparison above is not met by the general text, which
        // converterExportBytes throws for the same fault.
        EXPECT_NE(missingParGenMessage(exportRow(command.kind), folder.state.Text_Table), GsdTexts::NoParGen);
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_FALSE(QFileInfo::exists(target + '.' + exportRow(command.kind).extension));
    }
    // From here on the file exists, and 456 output bytes is one above the limit of 455. Both
    // commands must answer with the EtherNet/IP message, even the DeviceNet export, because both
    // files are built from the same counts.
    ParGenSettings s = ConverterFolder::typical();
    s.NB_Output = QStringLiteral("456");
    folder.write(s);
    for (const char *name : {"export-eip-eds", "export-dnet-eds"}) {
        const ProcessRun r = cli({QLatin1String(name), folder.state.Folder_Project, folder.path(QStringLiteral("x"))});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.err,
                  QStringLiteral("cq40311-cli: Error EtherNet/IP!! Number Byte Output must be between 0 and 455\n"));
    }
}

// A warning of the check follows the file's line and leaves the exit code at 0.
TEST(ConverterCli, CheckWarnsOfALargePollSizeAndPasses) {
    // 300 lies within the accepted 0 to 455 but above 255, so it warns without failing. The input
    // count stays at 100, which is why a single warning is expected.
    ConverterFolder folder;
    ParGenSettings s = ConverterFolder::typical();
    s.NB_Output = QStringLiteral("300");
    folder.write(s);
    const ProcessRun r = cli({QStringLiteral("check"), folder.state.Folder_Project});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "ParGen.xml: OK\n"
                                   "ParGen.xml: warning: DeviceNet poll input of 300 bytes (the EtherNet/IP output "
                                   "bytes) exceeds 255 bytes, the largest many DeviceNet masters accept per slave\n");
}

} // namespace
