/*
 * Tests the messages exchanged with the converter and the data read from its project files,
 * without any network. Requests are compared byte by byte. Replies are decoded against the number
 * of the command that is being waited for, so a late or foreign datagram is ignored. The file
 * tests write small XML files and check that a missing file gives defaults while a malformed one
 * throws CqError.
 */
#include "options/AdvanceCommands.h"
#include "base/CqError.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"
#include "options/AdvanceSetup.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace AdvanceCommands;

QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

TEST(AdvanceRequests, BytesOfEachCommand) {
    const std::pair<QByteArray, QByteArray> cases[] = {
        {readStatus(), hex("B0")},
        {readErrors(), hex("B2")},
        {readTransparentMode(), hex("B4")},
        {writeTransparentMode(true), hex("B301")},
        {writeTransparentMode(false), hex("B300")},
        {slavePolls(247, 1), hex("B5F701")},
        {slavePolls(1, 0), hex("B50100")},
        {singlePoll(0, 0), hex("B60000")},
        {singlePoll(255, 1), hex("B6FF01")},
    };
    // Compared as hex text, so that a failure shows readable bytes.
    for (const auto &[actual, expected] : cases)
        EXPECT_EQ(actual.toHex(), expected.toHex());
}

// The message has 130 bytes: the command, 128 bytes with one bit for each of 1024 polls, and a
// closing zero. The lowest bit of a byte belongs to its first poll, so index 0 gives 01 in the
// first byte and index 9 gives 02 in the second.
TEST(AdvanceRequests, WriteStatusCarriesTheBitmapOfDisabledPolls) {
    QList<bool> disabled(Polls, false);
    EXPECT_EQ(writeStatus(disabled), hex("B1") + QByteArray(129, '\0'));
    disabled[0] = true; // row 1
    disabled[9] = true; // row 10
    EXPECT_EQ(writeStatus(disabled), hex("B10102") + QByteArray(127, '\0'));
    disabled.fill(false);
    disabled[1023] = true;
    const QByteArray last = writeStatus(disabled);
    ASSERT_EQ(last.size(), 130);
    // Index 1023 is bit 7 of bitmap byte 127, which the command byte in front moves to offset 128.
    EXPECT_EQ(static_cast<quint8>(last.at(128)), 0x80);
    EXPECT_EQ(last.at(129), '\0');
}

// The awaited number is the low digit of the command byte: 2 goes with B2. With -1 nothing is
// awaited. Status and transparent mode need at least one byte after the command, whereas a bare B2
// is accepted. Replies to B5 and B6 are ignored even when awaited.
TEST(AdvanceReplies, DecodedOnlyForTheAwaitedCommandAndLength) {
    struct Case {
        int lastCmd;
        QByteArray datagram;
        Reply::Kind kind;
    } cases[] = {
        {0, hex("B005"), Reply::Status},  {0, hex("B0"), Reply::Ignored},    {2, hex("B005"), Reply::Ignored},
        {0, hex("B205"), Reply::Ignored}, {2, hex("B2"), Reply::Errors},     {4, hex("B401"), Reply::TransparentMode},
        {4, hex("B4"), Reply::Ignored},   {-1, hex("B005"), Reply::Ignored}, {5, hex("B501"), Reply::Ignored},
        {6, hex("B601"), Reply::Ignored}, {0, QByteArray(), Reply::Ignored}, {4, hex("B001"), Reply::Ignored},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeReply(c.lastCmd, c.datagram).kind, c.kind) << c.lastCmd << " " << c.datagram.toHex().data();
}

TEST(AdvanceReplies, StatusErrorsAndTransparentMode) {
    // 05 has bits 0 and 2 set, so the first and third poll are disabled.
    EXPECT_EQ(decodeReply(0, hex("B005")).disabled,
              (QList<bool>{true, false, true, false, false, false, false, false}));
    // 200 bytes would describe 1600 polls; the list stops at 1024.
    EXPECT_EQ(decodeReply(0, hex("B0") + QByteArray(200, '\xFF')).disabled.size(), 1024);
    // Counters are four bytes each, lowest byte first. The single 02 at the end is no complete
    // counter and is dropped.
    EXPECT_EQ(decodeReply(2, hex("B201000000FFFFFFFF02")).counters, (QList<quint32>{1, 4294967295u}));
    EXPECT_TRUE(decodeReply(2, hex("B2010000")).counters.isEmpty());
    EXPECT_EQ(decodeReply(2, hex("B2") + QByteArray(4 * 1100, '\x01')).counters.size(), 1024);
    EXPECT_TRUE(decodeReply(4, hex("B401")).enabled);
    // Only 01 is shown to mean enabled; 02 counts as disabled.
    EXPECT_FALSE(decodeReply(4, hex("B402")).enabled);
}

TEST(AdvanceFields, DecimalNumbers) {
    // Text that is not a plain decimal number, such as 0x10 or an empty field, gives the fallback
    // passed in.
    const std::pair<const char *, int> cases[] = {{"0", 0}, {"248", 248}, {"abc", -1}, {"", -1}, {"0x10", -1}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(decimalOr(text, -1), value) << text;
}

class AdvanceSetupFiles : public ::testing::Test {
protected:
    // Uses EXPECT because the fatal form cannot stand in a function that returns a value.
    QString write(const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(AdvanceSetupFiles, AddressFromTheProfinetElementsWithDefaults) {
    EXPECT_EQ(AdvanceSetup::converterAddress(dir.filePath("none.xml")), "192.168.0.5");
    EXPECT_EQ(AdvanceSetup::converterAddress(write("a.xml", "<Par_Gen><EtherNetIP_IP1>10</EtherNetIP_IP1></Par_Gen>")),
              "192.168.0.5");
    // Each part of the address has its own default, so the two parts missing here remain 168 and
    // 0.
    EXPECT_EQ(AdvanceSetup::converterAddress(
                  write("b.xml", "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP4>2</PROFINET_IP4></Par_Gen>")),
              "127.168.0.2");
    EXPECT_THROW(AdvanceSetup::converterAddress(write("c.xml", "<Par_Gen>")), CqError);
}

TEST_F(AdvanceSetupFiles, DescriptionsOfReadThenWriteEntries) {
    UComon texts{QString()};
    // The labels in the descriptions come from the text table, so it has to be filled first.
    Load_Default_Texts(texts);
    EXPECT_TRUE(AdvanceSetup::pollDescriptions(dir.filePath("none.xml"), texts).isEmpty());
    // The write section stands first in the file, yet the result lists the reads first. A row
    // without attributes still yields a description with empty values, which keeps the position of
    // the rows after it.
    const QString path = write("m.xml", "<EtherNetIP_to_Modbus><Modbus_Write><row Slave_ID=\"9\"/></Modbus_Write>"
                                        "<Modbus_Read><row Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                                        "NPoint=\"8\" Mnemonic=\"in\"/><row/></Modbus_Read></EtherNetIP_to_Modbus>");
    EXPECT_EQ(AdvanceSetup::pollDescriptions(path, texts),
              (QStringList{"Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = in; ",
                           "Read; Slave ID = ; Type = ; Address = ; NPoint = ; Mnemonic = ; ",
                           "Write; Slave ID = 9; Type = ; Address = ; NPoint = ; Mnemonic = ; "}));
    EXPECT_THROW(AdvanceSetup::pollDescriptions(write("bad.xml", "<x"), texts), CqError);
}

} // namespace
