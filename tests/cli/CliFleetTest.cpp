// update, verify and diff of the command-line tool. The transfers run against
// real TFTP servers (in.tftpd) on several loopback addresses inside a private
// network namespace, so the update port 2007 is free whatever else runs here
// and nothing leaves the machine.
#include "CliRun.h"
#include "LiteralImage.h"
#include "PrivateNetwork.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "image/ImageCompare.h"
#include "image/USaveBincc.h"
#include "updater/DeviceList.h"
#include "updater/UpdaterRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#ifndef CQ_CLI_PATH
#error "CQ_CLI_PATH must name the built command-line tool"
#endif

namespace {

// Environment variable that tells the two runs of this test program apart: the outer one starts
// the program again inside the namespace, and the fleet tests do their work only where the
// variable is set.
constexpr char kInsideMarker[] = "CQ_CLI_FLEET_INSIDE_NAMESPACE";
constexpr int kServers = 5;

// An update of several converters runs longer than the tool's other commands.
CliRun runTool(const QStringList &arguments) {
    return runCli(arguments, {}, 60000);
}

// The node number sets both the device ID and the last octet of the IP, so each node gives a
// different image: node 10 becomes ID 10 at 192.168.0.30. The baud rate is an index, not a rate;
// the diff test below shows 2 as 500000 and 0 as 125000.
ParGenSettings settings(int node, int baudRate = 2, int input = ParGenSettings::MaxBytes) {
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QString::number(20 + node)};
    s.ID_DEV = QString::number(node);
    s.BAUDRATE = baudRate;
    s.NB_Input = QString::number(input);
    return s;
}

// Configuration folders under one temporary folder.
class Configurations : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString path(const QString &relative) const { return QDir(tmp.path()).filePath(relative); }
    // Makes the folder if needed, writes ParGen.xml into it and returns the absolute path. A
    // second call with the same name puts the given settings back, which the refusal cases below
    // use to undo the damage of the case before.
    QString configuration(const QString &name, const ParGenSettings &s) const {
        const QString folder = path(name);
        QDir().mkpath(folder);
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), s);
        return folder;
    }
    QTemporaryDir tmp;
};

// ---- the core readers and the comparison, no network ----

TEST(DeviceListReader, TakesLinesCommentsAndFoldersRelativeToTheList) {
    const DeviceListResult result = DeviceList::parse("# plant line 3\n"
                                                      "127.0.0.11,Line1\n"
                                                      "\n"
                                                      "  127.0.0.12 , ../Line 2 , fw/sim.sim\r\n"
                                                      "10.0.0.1,/abs/Line3\n",
                                                      QStringLiteral("/plant/lists"));
    ASSERT_TRUE(std::holds_alternative<QList<DeviceEntry>>(result));
    const QList<DeviceEntry> &d = std::get<QList<DeviceEntry>>(result);
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].line, 2);
    EXPECT_EQ(d[0].address, 0x7f00000bu);
    EXPECT_EQ(d[0].folder, "/plant/lists/Line1");
    EXPECT_TRUE(d[0].firmware.isEmpty());
    EXPECT_EQ(d[1].line, 4);
    EXPECT_EQ(d[1].folderText, "../Line 2");
    EXPECT_EQ(d[1].folder, "/plant/Line 2");
    EXPECT_EQ(d[1].firmware, "/plant/lists/fw/sim.sim");
    EXPECT_EQ(d[2].folder, "/abs/Line3");
}

// A quoted field may hold a comma; blanks outside the quotes are ignored, inside
// they are kept; an unquoted field reads as it always did.
TEST(DeviceListReader, QuotedFieldsMayHoldCommas) {
    const DeviceListResult result = DeviceList::parse("127.0.0.11,\"Line 3, east\"\n"
                                                      " \"127.0.0.12\" , \" Line 4 ,west\" , \"fw/sim, new.sim\" \n"
                                                      "127.0.0.13,Line 5 ,fw/old.sim\n",
                                                      QStringLiteral("/plant/lists"));
    // The streamed message is evaluated only when the assertion fails. On success the result holds
    // no DeviceListError, and std::get would throw.
    ASSERT_TRUE(std::holds_alternative<QList<DeviceEntry>>(result))
        << std::get<DeviceListError>(result).message.toStdString();
    const QList<DeviceEntry> &d = std::get<QList<DeviceEntry>>(result);
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].folderText, "Line 3, east");
    EXPECT_EQ(d[0].folder, "/plant/lists/Line 3, east");
    EXPECT_EQ(d[1].addressText, "127.0.0.12");
    EXPECT_EQ(d[1].address, 0x7f00000cu);
    // The blanks inside the quotes stay, also the leading one; those between the closing quote and
    // the comma are dropped.
    EXPECT_EQ(d[1].folderText, " Line 4 ,west");
    EXPECT_EQ(d[1].firmware, "/plant/lists/fw/sim, new.sim");
    EXPECT_EQ(d[2].folderText, "Line 5");
    EXPECT_EQ(d[2].firmware, "/plant/lists/fw/old.sim");
}

TEST(DeviceListReader, ABadLineIsNamed) {
    const struct {
        const char *text;
        int line;
        const char *words;
    } cases[] = {
        {"127.0.0.11,A\n127.0.0.256,B\n", 2, "not an address"},
        {"127.0.0.11\n", 1, "ADDRESS,FOLDER"},
        {"127.0.0.11,A,f,g\n", 1, "ADDRESS,FOLDER"},
        {"127.0.0.11, \n", 1, "no configuration folder"},
        {"127.0.0.11,A,\n", 1, "empty firmware"},
        {"127.0.0.11,A\n#\n127.0.0.011,B\n", 3, "already on line 1"},
        {"0x7f.0.0.1,A\n", 1, "not an address"},
        {"# only comments\n\n", 0, "names no converter"},
        // Names Windows cannot hold, or takes for a drive, a stream or a device (and
        // a leading ":" that Qt takes for one of the program's resources).
        {"127.0.0.11,c:probe\n", 1, "\"c:probe\" holds a name that Windows cannot"},
        {"127.0.0.11,:Line4\n", 1, "Windows cannot"},
        {"127.0.0.11,A\n127.0.0.12,B,:fw.sim\n", 2, "\":fw.sim\" holds a name"},
        {"127.0.0.11,Lines/CON\n", 1, "Windows cannot"},
        {"127.0.0.11,A,fw/nul.sim\n", 1, "Windows cannot"},
        {"127.0.0.11,Line3./x\n", 1, "Windows cannot"},
        {"127.0.0.11,Line<3>\n", 1, "Windows cannot"},
        // Four numbers that are no one converter's address: a write there reaches none or the whole segment.
        {"127.0.0.11,A\n224.0.0.1,B\n", 2, "\"224.0.0.1\" is a multicast address"},
        {"239.1.2.3,A\n", 1, "multicast"},
        {"240.0.0.1,A\n", 1, "reserved"},
        {"255.255.255.255,A\n", 1, "broadcast"},
        {"0.0.0.0,A\n", 1, "unspecified"},
        // Quoted fields.
        {"127.0.0.11,\"Line 3, east\n", 1, "no closing quote"},
        {"127.0.0.11,\"Line 3\" east\n", 1, "text after a closing quote"},
        {"127.0.0.11, \"\" \n", 1, "no configuration folder"},
        {"127.0.0.11,A,\"\"\n", 1, "empty firmware"},
        {"\"127.0.0.11\",A,\"f\",\"g\"\n", 1, "ADDRESS,FOLDER"},
        {"127.0.0.11,\"Line \"\"4\"\"\"\n", 1, "\"Line \"4\"\" holds a name that Windows cannot"},
    };
    for (const auto &c : cases) {
        const DeviceListResult result = DeviceList::parse(c.text, QStringLiteral("/l"));
        // This has to be an ASSERT, since std::get below throws if the list was accepted.
        ASSERT_TRUE(std::holds_alternative<DeviceListError>(result)) << c.text;
        const DeviceListError &e = std::get<DeviceListError>(result);
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_TRUE(e.message.contains(QLatin1String(c.words))) << c.text << " -> " << e.message.toStdString();
    }
}

TEST_F(Configurations, ComparisonNamesFieldsSizeAndChecksum) {
    // The checksum is the sum of the bytes outside the checksum field, stored low byte first. A
    // zero image has the sum 0 and is valid as it stands; raising byte 28 to 5 needs a 5 in the
    // first checksum byte to stay valid.
    const QByteArray image(USaveBincc::Image_Size, '\0');
    QByteArray other = image;
    other[28] = 5; // DNet_Node_ID
    other[USaveBincc::Checksum_Offset] = 5;
    const ImageComparison c = compareImages(image, other);
    EXPECT_FALSE(c.equal());
    // The checksum bytes differ here as well, 0 against 5, but both are right for their image, so
    // only the field that caused the difference is named.
    EXPECT_EQ(comparisonLines(c, QStringLiteral("x"), QStringLiteral("y")), QStringList{"DNet_Node_ID: x 0, y 5"});
    other[USaveBincc::Checksum_Offset] = 0;
    // With the stored sum back at 0 the image is faulty. The fault comes first and the field lines
    // still follow it.
    EXPECT_EQ(comparisonLines(compareImages(image, other), QStringLiteral("x"), QStringLiteral("y")),
              QStringList({"y image: bad checksum (stored 0, computed 5)", "DNet_Node_ID: x 0, y 5"}));
    // A changed byte that belongs to no field must not pass as equal. The stored sum is raised to
    // 1 along with it, so that the checksum fault does not appear in its place.
    QByteArray fill = image;
    fill[1000] = 1; // outside every field
    fill[USaveBincc::Checksum_Offset] = 1;
    EXPECT_EQ(comparisonLines(compareImages(image, fill), QStringLiteral("x"), QStringLiteral("y")),
              QStringList{"bytes outside the record's fields differ, first at offset 1000"});
    // One byte too few is enough to end the comparison with the size message; no fields are read
    // from an image of the wrong size.
    EXPECT_EQ(comparisonLines(compareImages(image, image.left(2047)), QStringLiteral("x"), QStringLiteral("y")),
              QStringList{"y image: wrong size (2047 bytes; an image has 2048)"});
    EXPECT_TRUE(compareImages(image, image).equal());
    // Only the stored sum changed: its fault says it once, not again as a differing byte.
    QByteArray sum = image;
    // The second checksum byte weighs 256, so a 1 there is a stored sum of 256 against a computed
    // 0.
    sum[USaveBincc::Checksum_Offset + 1] = 1;
    EXPECT_EQ(comparisonLines(compareImages(image, sum), QStringLiteral("x"), QStringLiteral("y")),
              QStringList{"y image: bad checksum (stored 256, computed 0)"});
}

TEST_F(Configurations, DiffOfBaudRateAndInputBytesGivesTwoLines) {
    const QString a = configuration(QStringLiteral("A"), settings(12, 2, 100));
    const QString b = configuration(QStringLiteral("B"), settings(12, 0, 200));
    const CliRun run = runTool({QStringLiteral("diff"), a, b});
    // diff returns 0 for equal images, 1 for a difference and 2 when an input cannot be used, so a
    // script can tell a mismatch from a mistake in the call.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "DNet_Baudrate: A 500000, B 125000\nEIP_NB_Input: A 100, B 200\n");

    // A folder against its own compiled image, and an image of another size.
    ASSERT_EQ(runTool({QStringLiteral("compile"), a}).exitCode, 0);
    const QString bank = QDir(a).filePath(QStringLiteral("bin/bank.bin"));
    // A folder is compiled for the comparison, so it can stand on either side against an image
    // file. Equal inputs print nothing.
    const CliRun same = runTool({QStringLiteral("diff"), bank, a});
    EXPECT_EQ(same.exitCode, 0) << same.out.toStdString();
    EXPECT_TRUE(same.out.isEmpty());
    writeBytes(path(QStringLiteral("short.bin")), readAll(bank).left(1000));
    const CliRun shortImage = runTool({QStringLiteral("diff"), a, path(QStringLiteral("short.bin"))});
    EXPECT_EQ(shortImage.exitCode, 1);
    // The labels A and B are the positions of the arguments, not the names of the folders:
    // short.bin, given second, is called B.
    EXPECT_EQ(shortImage.out.toStdString(), "B image: wrong size (1000 bytes; an image has 2048)\n");
    EXPECT_EQ(runTool({QStringLiteral("diff"), a, path(QStringLiteral("missing"))}).exitCode, 2);
}

TEST_F(Configurations, UpdateRefusesBadUsageBeforeSending) {
    const QString a = configuration(QStringLiteral("A"), settings(1));
    // An editor's file but no ParGen.xml: its image would be the defaults', which must never be sent.
    const QString noParGen = path(QStringLiteral("no pargen"));
    writeBytes(QDir(noParGen).filePath(QStringLiteral("Modbus_Access.xml")), "<Modbus_Access/>");
    writeBytes(path(QStringLiteral("no-pargen.txt")), "127.0.0.11,no pargen\n");
    // Each call must end with exit code 2 and print nothing on standard output: no address, a
    // folder without ParGen.xml, an octet over 255, port 0, --jobs with a single converter, files
    // that do not exist, and a host name where an address is required. This test runs outside the
    // namespace, so the addresses it gives are loopback ones, in case a call gets further than it
    // should.
    const QList<QStringList> cases = {
        {QStringLiteral("update"), a},
        {QStringLiteral("update"), noParGen, QStringLiteral("127.0.0.11")},
        {QStringLiteral("update"), QStringLiteral("--devices"), path(QStringLiteral("no-pargen.txt"))},
        {QStringLiteral("verify"), noParGen, QStringLiteral("127.0.0.11")},
        {QStringLiteral("diff"), noParGen, a},
        {QStringLiteral("update"), a, QStringLiteral("127.0.0.300")},
        {QStringLiteral("update"), a, QStringLiteral("127.0.0.11"), QStringLiteral("--port"), QStringLiteral("0")},
        {QStringLiteral("update"), a, QStringLiteral("127.0.0.11"), QStringLiteral("--jobs"), QStringLiteral("2")},
        {QStringLiteral("update"), a, QStringLiteral("127.0.0.11"), QStringLiteral("--firmware"), path("none")},
        {QStringLiteral("update"), QStringLiteral("--devices"), path(QStringLiteral("none.txt"))},
        {QStringLiteral("verify"), a, QStringLiteral("localhost")},
    };
    for (const QStringList &arguments : cases) {
        const CliRun run = runTool(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << arguments.join(' ').toStdString();
    }
}

// ---- against servers, inside a private network namespace ----

TEST(CliFleet, RunsInAPrivateNetworkNamespace) {
    // Keeps the inner run from starting yet another one, whatever filter it is given.
    if (qEnvironmentVariableIsSet(kInsideMarker))
        GTEST_SKIP() << "inside run";
    // An empty reason means that a namespace can be made. A machine that does not allow one skips
    // the test instead of failing it.
    if (const QString why = privateNetworkUnavailable(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString() << "; not run";
    QByteArray output;
    const int code =
        runSelfInPrivateNetwork(kInsideMarker, {QStringLiteral("--gtest_filter=FleetInNamespace.*")}, 100000, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    // The exit code alone is not enough: googletest also returns 0 when every test was skipped.
    // Skipped tests are not counted as passed, so this line shows that all four ran. Raise the
    // number when a FleetInNamespace test is added.
    EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
}

// Runs one TFTP server for each converter address, each with its own root folder, on top of the
// configuration folders of the base. In the outer run these tests are skipped, and
// RunsInAPrivateNetworkNamespace starts them again inside.
class FleetInNamespace : public Configurations {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kInsideMarker))
            GTEST_SKIP() << "runs only inside the private network namespace";
        // The marker is only an environment variable and could be set by hand. The check of the
        // interfaces makes sure that no transfer can leave the machine before a server is started.
        ASSERT_TRUE(onlyLoopback()) << "not inside a private network namespace";
        // The override replaces the base SetUp, so the check of the temporary folder has to be
        // called explicitly.
        Configurations::SetUp();
        for (int i = 0; i < kServers; ++i)
            servers.push_back(std::make_unique<AddressTftpServer>(address(i), 2007));
        // The servers need a moment to bind their ports. Up to 200 rounds of 10 ms give them about
        // two seconds; a transfer started earlier could fail with no answer.
        for (int tries = 0; tries < 200 && !allListening(); ++tries)
            QThread::msleep(10);
        ASSERT_TRUE(allListening()) << "in.tftpd did not start on every address";
    }
    static QString address(int i) { return QStringLiteral("127.0.0.%1").arg(11 + i); }
    // True for an empty vector as well, so it tells something only after SetUp has added the
    // servers.
    bool allListening() const {
        return std::all_of(servers.begin(), servers.end(), [](const auto &s) { return s->listening(); });
    }
    // A list of the five converters, each with its own configuration folder beside the list.
    QString writeList(const QStringList &extraLines = {}) {
        QStringList lines = {QStringLiteral("# line 3")};
        for (int i = 0; i < kServers; ++i) {
            configuration(QStringLiteral("Line %1").arg(i), settings(10 + i));
            // The folder name is written relative to the list, and the blank after the comma is
            // ignored by the reader. Converter i gets node 10 + i.
            lines << QStringLiteral("%1, Line %2").arg(address(i)).arg(i);
        }
        lines << extraLines;
        const QString list = path(QStringLiteral("line3.txt"));
        writeBytes(list, lines.join(QLatin1Char('\n')).toUtf8());
        return list;
    }
    // Owned by the fixture, so each test starts with fresh servers. As a member of the derived
    // class it is destroyed before tmp.
    std::vector<std::unique_ptr<AddressTftpServer>> servers;
};

// bank.bin of configuration "Line 0": 500K, node 10, 192.168.0.30, byte sum 3376.
QByteArray expectedLine0Image() {
    return literalImage("20A107", "0A", "C0A8001E", "300D0000");
}

TEST_F(FleetInNamespace, FiveConvertersEachGetTheirCompiledImage) {
    // 307203 bytes: with TFTP's default blocks of 512 bytes that is 600 full blocks and a last one
    // of 3, so a lost or cut final block shows in the comparison.
    const QByteArray firmware = QByteArray(300 * 1024, 'f') + "end";
    writeBytes(path(QStringLiteral("fw/sim40311.sim")), firmware);
    const QString list = writeList();
    const QString report = path(QStringLiteral("report.json"));
    // Three jobs for five converters, so some have to wait until another is finished.
    const CliRun run = runTool({QStringLiteral("update"), QStringLiteral("--devices"), list, QStringLiteral("--jobs"),
                                QStringLiteral("3"), QStringLiteral("--firmware"),
                                path(QStringLiteral("fw/sim40311.sim")), QStringLiteral("--report"), report});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    for (int i = 0; i < kServers; ++i) {
        const QString folder = path(QStringLiteral("Line %1").arg(i));
        // update leaves the compiled image in the folder of its configuration. Each server must
        // hold the image of its own folder, which fails if parallel jobs mix up their converters.
        const QByteArray compiled = readAll(QDir(folder).filePath(QStringLiteral("bin/bank.bin")));
        EXPECT_EQ(compiled.size(), USaveBincc::Image_Size);
        EXPECT_TRUE(servers[size_t(i)]->file(QStringLiteral("bank.bin")) == compiled) << i;
        EXPECT_TRUE(servers[size_t(i)]->file(QStringLiteral("sim40311.sim")) == firmware) << i;
        // The leading line break ties the match to the start of a row below the header. The time
        // varies, so any number is accepted for it.
        EXPECT_TRUE(run.out.contains(QRegularExpression(
            QStringLiteral("\n%1 +Line %2 +ok +[0-9.]+ +Update completed and verified\n").arg(address(i)).arg(i))))
            << run.out.toStdString();
    }
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("address ")));
    EXPECT_TRUE(run.err.isEmpty()) << "progress goes to a terminal only: " << run.err.toStdString();
    EXPECT_EQ(servers[0]->file(QStringLiteral("bank.bin")).toHex().toStdString(),
              expectedLine0Image().toHex().toStdString());

    const QJsonArray entries = QJsonDocument::fromJson(readAll(report)).array();
    ASSERT_EQ(entries.size(), kServers);
    const QJsonObject first = entries[0].toObject();
    // QJsonObject returns its keys sorted, so this checks which keys exist, not the order in which
    // they were written.
    EXPECT_EQ(first.keys(), QStringList({"address", "folder", "message", "result", "seconds", "steps"}));
    EXPECT_EQ(first[QStringLiteral("result")].toString(), "ok");
    const QJsonArray steps = first[QStringLiteral("steps")].toArray();
    ASSERT_EQ(steps.size(), 4);
    // The steps stand in the order in which they run: the firmware first, and last the step PR
    // with the 2048 bytes of the image.
    EXPECT_EQ(steps[0].toObject(), QJsonObject({{"step", "FW"}, {"result", "done"}, {"bytes", firmware.size()}}));
    EXPECT_EQ(steps[3].toObject(), QJsonObject({{"step", "PR"}, {"result", "done"}, {"bytes", 2048}}));
}

TEST_F(FleetInNamespace, AConverterWithoutServerFailsAloneAndTheReportSaysSo) {
    // 127.0.0.20 answers the echo test (it is loopback) but runs no TFTP server.
    const QString list = writeList({QStringLiteral("127.0.0.20,Line 0")});
    const QString report = path(QStringLiteral("report.json"));
    // --no-echo skips the echo test, which would say nothing about the missing server here. The
    // failure then has to come from the transfer itself.
    const CliRun run = runTool({QStringLiteral("update"), QStringLiteral("--devices"), list,
                                QStringLiteral("--no-echo"), QStringLiteral("--report"), report});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    // One failed converter sets the exit code to 1 but must not keep the other five from getting
    // their image.
    for (int i = 0; i < kServers; ++i)
        EXPECT_EQ(servers[size_t(i)]->file(QStringLiteral("bank.bin")).size(), USaveBincc::Image_Size) << i;
    EXPECT_TRUE(run.out.contains(QRegularExpression(
        QStringLiteral("\n127.0.0.20 +Line 0 +failed +[0-9.]+ +PW: no answer from 127.0.0.20:2007"))))
        << run.out.toStdString();
    const QJsonArray entries = QJsonDocument::fromJson(readAll(report)).array();
    // The report also lists the failed converter, in the order of the list, so the extra line is
    // its last entry.
    ASSERT_EQ(entries.size(), kServers + 1);
    const QJsonObject last = entries.last().toObject();
    EXPECT_EQ(last[QStringLiteral("result")].toString(), "failed");
    EXPECT_TRUE(last[QStringLiteral("message")].toString().contains(QStringLiteral("no answer")));
    const QJsonArray steps = last[QStringLiteral("steps")].toArray();
    // The steps after the failed one stay in the report as "not run", so an entry shows how far
    // its converter got.
    EXPECT_EQ(steps[2].toObject()[QStringLiteral("result")].toString(), "failed");
    EXPECT_EQ(steps[3].toObject()[QStringLiteral("result")].toString(), "not run");
    EXPECT_EQ(entries[0].toObject()[QStringLiteral("result")].toString(), "ok");
}

// Every input is checked before the first converter is written: a refusal sends nothing to any of them.
TEST_F(FleetInNamespace, ARefusedRunSendsNothing) {
    const auto list = [&] { return path(QStringLiteral("line3.txt")); };
    const auto folder = [&](int i) { return path(QStringLiteral("Line %1").arg(i)); };
    const auto parGen = [&](int i) { return QDir(folder(i)).filePath(QStringLiteral("ParGen.xml")); };
    const QString fleet = QStringLiteral("--devices");
    const QString report = QStringLiteral("--report");
    // Sets only the length and writes no content, which makes a file just over the size limit
    // quickly.
    const auto sparse = [&](const QString &name, qint64 size) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return path(name);
    };
    // What check refuses: an octet 999, node 200 and 9,999 input bytes.
    const auto refusedByCheck = [&](int i) {
        // Three faults in one configuration, each a value that can be written to ParGen.xml but
        // not used.
        ParGenSettings s = settings(10 + i, 2, 9999);
        s.IP[0] = QStringLiteral("999");
        s.ID_DEV = QStringLiteral("200");
        ParGenFile::write(parGen(i), s);
    };
    // Each case is prepared, then its arguments and expected message are worked out, then the tool
    // runs. Exit code 2 marks a fault in the call, the list or the report path; 1 marks a
    // configuration or firmware that was found but refused.
    const struct {
        const char *name;
        std::function<void()> prepare;
        std::function<QStringList()> arguments;
        int exitCode;
        std::function<QString()> err; // a part of standard error
    } cases[] = {
        {"a line without a folder", [&] { writeList({QStringLiteral("127.0.0.21")}); },
         [&] {
             return QStringList{"update", fleet, list()};
         },
         2, [&] { return list() + ":7: "; }},
        {"a multicast line", [&] { writeList({QStringLiteral("224.0.0.1,Line 0")}); },
         [&] {
             return QStringList{"update", fleet, list()};
         },
         2, [&] { return list() + ":7: \"224.0.0.1\" is a multicast address"; }},
        {"the broadcast address", [&] { writeList(); },
         [&] {
             // The same address rules hold for a single address on the command line as for a line
             // of the list.
             return QStringList{"update", folder(0), "255.255.255.255"};
         },
         2, [] { return QStringLiteral("is the broadcast address"); }},
        {"a listed configuration check refuses", [&] { writeList(), refusedByCheck(2); },
         [&] {
             return QStringList{"update", fleet, list()};
         },
         1, [] { return QStringLiteral("1 of the configurations refused by check; nothing was sent"); }},
        {"the configuration check refuses", [&] { writeList(), refusedByCheck(0); },
         [&] {
             // A run for one converter has its own wording, without a count.
             return QStringList{"update", folder(0), address(0)};
         },
         1, [] { return QStringLiteral("the configuration refused by check; nothing was sent"); }},
        {"a comment before the root",
         [&] {
             writeList();
             // The old text is read before writeBytes is entered, so the file can be rewritten
             // from its own contents.
             writeBytes(parGen(1), "<!-- saved by an editor -->\n" + readAll(parGen(1)));
         },
         [&] {
             return QStringList{"update", fleet, list()};
         },
         1, [] { return QStringLiteral("refused by check"); }},
        {"an empty firmware", [&] { writeList(), writeBytes(path(QStringLiteral("empty.sim")), QByteArray()); },
         [&] {
             return QStringList{"update", fleet, list(), "--firmware", path(QStringLiteral("empty.sim"))};
         },
         1, [] { return QStringLiteral("the firmware image is empty: "); }},
        {"a listed firmware too large",
         [&] {
             // The firmware in the third field is resolved against the list's folder, where sparse
             // also puts it. It is one byte over the limit, and the message names the line that
             // asks for it.
             writeList({QStringLiteral("127.0.0.16,Line 0,big.sim")});
             sparse(QStringLiteral("big.sim"), UpdaterRun::Max_Image_Bytes + 1);
         },
         [&] {
             return QStringList{"update", fleet, list()};
         },
         1, [&] { return list() + ":7: file too large (over 33554432 bytes): "; }},
        {"a report over the list", [&] { writeList(); },
         [&] {
             // The same file as the list, spelled by way of another folder. A comparison of the
             // path texts would miss it, and the report would replace the list.
             return QStringList{"update", fleet, list(), report, path(QStringLiteral("Line 0/../line3.txt"))};
         },
         2, [] { return QStringLiteral("is an input of this run"); }},
        {"a report over a configuration's file", [&] { writeList(); },
         [&] {
             // The inputs include the files inside every listed configuration folder, not only
             // those named on the command line.
             return QStringList{"update", fleet, list(), report, parGen(3)};
         },
         2, [] { return QStringLiteral("is an input of this run"); }},
        {"a report linked to the firmware",
         [&] {
             writeList();
             writeBytes(path(QStringLiteral("fw.sim")), "firmware");
             // The report has a name of its own here but leads to the firmware through a link, so
             // the target of the link has to be compared.
             QFile::link(path(QStringLiteral("fw.sim")), path(QStringLiteral("fw.json")));
         },
         [&] {
             return QStringList{"update",
                                fleet,
                                list(),
                                "--firmware",
                                path(QStringLiteral("fw.sim")),
                                report,
                                path(QStringLiteral("fw.json"))};
         },
         2, [] { return QStringLiteral("is an input of this run"); }},
        {"a report that is a folder", [&] { writeList(); },
         [&] {
             return QStringList{"update", fleet, list(), report, folder(0)};
         },
         2, [] { return QStringLiteral("Is a directory"); }},
        {"a report in no folder", [&] { writeList(); },
         [&] {
             return QStringList{"update", fleet, list(), report, path(QStringLiteral("none/r.json"))};
         },
         2, [] { return QStringLiteral("its folder does not exist"); }},
    };
    // The cases share one set of folders and servers. Every prepare step writes the list and the
    // five configurations anew, so no case sees the faults of an earlier one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // Read after the preparation and before the run, because the preparation itself may change
        // these files.
        const QByteArray listBefore = readAll(list());
        const QByteArray parGenBefore = readAll(parGen(3));
        const CliRun run = runTool(c.arguments());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err())) << run.err.toStdString();
        // " ok" is the result shown for a finished converter; a refused run must not report one.
        EXPECT_FALSE(run.out.contains(QStringLiteral(" ok"))) << run.out.toStdString();
        // The server folders are never emptied between the cases, so a file sent by one case also
        // fails those after it. The trace name of the first failure is the one to look at.
        for (int i = 0; i < kServers; ++i)
            EXPECT_TRUE(QDir(servers[size_t(i)]->root()).isEmpty()) << i;
        // A report aimed at an input must be refused before the file is opened for writing, which
        // would already have emptied it.
        EXPECT_EQ(readAll(list()), listBefore);
        EXPECT_EQ(readAll(parGen(3)), parGenBefore);
    }
    // The lines are check's own, each after the folder it names.
    writeList();
    refusedByCheck(2);
    const CliRun check = runTool({QStringLiteral("check"), folder(2)});
    const CliRun update = runTool({QStringLiteral("update"), fleet, list()});
    EXPECT_TRUE(check.out.startsWith(QStringLiteral("ParGen.xml: Error"))) << check.out.toStdString();
    // For a list, the name of the folder is put before check's text, so that the reader knows
    // which converter is meant. A run for a single folder prints the text unchanged.
    EXPECT_EQ(update.out, QStringLiteral("Line 2/") + check.out);
    const CliRun single = runTool({QStringLiteral("update"), folder(2), address(2)});
    EXPECT_EQ(single.out, check.out);
}

TEST_F(FleetInNamespace, VerifyNamesTheChangedNodeAddress) {
    const QString folder = configuration(QStringLiteral("Line 0"), settings(10));
    const CliRun update = runTool({QStringLiteral("update"), folder, address(0)});
    ASSERT_EQ(update.exitCode, 0) << update.out.toStdString() << update.err.toStdString();
    // With a single address the result is one line, not the table used for a list.
    EXPECT_EQ(update.out, address(0) + QStringLiteral(" ") + folder + ": ok: Update completed and verified\n");
    const CliRun same = runTool({QStringLiteral("verify"), folder, address(0)});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_EQ(same.out, "matches\n");

    // Changes the image directly in the server's folder, so verify meets a converter that no
    // longer matches its configuration.
    const QString onServer = QDir(servers[0]->root()).filePath(QStringLiteral("bank.bin"));
    QByteArray changed = readAll(onServer);
    // Node 10 becomes 11, which raises the byte sum by one while the stored one stays. The
    // expected stored value below is therefore the computed sum less 1.
    changed[28] = 11; // DNet_Node_ID; the stored checksum no longer holds
    // Read and write for everyone: in.tftpd does not serve a file that others may not read.
    writeBytes(onServer, changed, QFile::Permissions(0x6666));
    const CliRun differs = runTool({QStringLiteral("verify"), folder, address(0), QStringLiteral("--port=2007")});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_EQ(differs.out.toStdString(), "converter image: bad checksum (stored " +
                                             std::to_string(USaveBincc::imageChecksum(changed) - 1) + ", computed " +
                                             std::to_string(USaveBincc::imageChecksum(changed)) +
                                             ")\nDNet_Node_ID: configuration 10, converter 11\n");
    // Byte 28 is still among the first 100 and still differs, but an image of the wrong size gets
    // only the size line.
    writeBytes(onServer, changed.left(100), QFile::Permissions(0x6666));
    const CliRun truncated = runTool({QStringLiteral("verify"), folder, address(0)});
    EXPECT_EQ(truncated.exitCode, 1);
    EXPECT_EQ(truncated.out.toStdString(), "converter image: wrong size (100 bytes; an image has 2048)\n");
}

} // namespace
