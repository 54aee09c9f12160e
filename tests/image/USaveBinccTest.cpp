/*
 * Checks how a ParGen.xml becomes the binary device image, byte by byte, and how that image
 * reaches bank.bin. The record in bin.Par is reset to fixed values, loaded from the parsed XML,
 * laid out little-endian with a checksum at offset 2044, and then written out.
 * Compile_Configuration covers the way from the file to the image, while some tests call the
 * single stages to look at the record in between. Expected images are built from zeros plus a map
 * of offsets, so a stray byte anywhere also fails the comparison.
 */
#include "image/USaveBincc.h"
#include "base/CqError.h"
#include "base/UComon.h"
#include "comm/ParGenDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

namespace {

// A ParGen.xml as Set Communication writes it, with its dialog defaults unless overridden.
QByteArray parGen(const std::map<QString, QString> &overrides = {}) {
    const std::pair<const char *, const char *> defaults[] = {
        {"EtherNetIP_IP1", "192"},       {"EtherNetIP_IP2", "168"},    {"EtherNetIP_IP3", "0"},
        {"EtherNetIP_IP4", "5"},         {"EtherNetIP_SM1", "255"},    {"EtherNetIP_SM2", "255"},
        {"EtherNetIP_SM3", "255"},       {"EtherNetIP_SM4", "0"},      {"EtherNetIP_GAT1", "192"},
        {"EtherNetIP_GAT2", "168"},      {"EtherNetIP_GAT3", "0"},     {"EtherNetIP_GAT4", "1"},
        {"EtherNetIP_EN_GAT", "0"},      {"EtherNetIP_PORT", "44818"}, {"EtherNetIP_NB_Input", "455"},
        {"EtherNetIP_NB_Output", "455"}, {"DNETS_ID_DEV", "10"},       {"DNETS_BAUDRATE", "2"}};
    QByteArray xml = "<Par_Gen>";
    for (const auto &[key, value] : defaults) {
        // Only keys in the table above are looked up, so an override with another name is silently
        // ignored. An override of "" gives an empty element, not a missing one.
        const auto o = overrides.find(QLatin1String(key));
        const QString text = o == overrides.end() ? QLatin1String(value) : o->second;
        xml += "<" + QByteArray(key) + ">" + text.toUtf8() + "</" + QByteArray(key) + ">";
    }
    return xml + "</Par_Gen><!--SW_VERSION = 1.001-->";
}

// An image of zeros with the given bytes set.
QByteArray imageWith(const std::map<int, quint8> &bytes) {
    QByteArray image(USaveBincc::Image_Size, '\0');
    for (const auto &[offset, value] : bytes)
        image[offset] = char(value);
    return image;
}

// Offsets of the constants every image carries after a reset and load.
const std::map<int, quint8> kConstants = {{16, 0x08}, {20, 0x01}, {52, 0x10}, {53, 0x27}, {54, 0x12}, {55, 0xAF},
                                          {56, 0x12}, {57, 0xAF}, {64, 0x08}, {68, 0x01}, {96, 0x80}, {99, 0x04}};

class Image : public ::testing::Test {
protected:
    // The project is chosen before Set_Files, and both come before the tests use Folder_Project
    // and File_ParGen. The bin folder is made here because writing the image fails without it.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.setActiveProject(QStringLiteral("Line3"));
        state.Set_Files();
        QDir().mkpath(QDir(state.Folder_Project).filePath(QStringLiteral("bin")));
    }
    // Opening with WriteOnly truncates, so a second call replaces the first file. The bytes are
    // flushed when f goes out of scope, before the caller compiles.
    void writeParGen(const QByteArray &bytes) {
        QFile f(state.File_ParGen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, which never equals a full image.
    QByteArray bank() const {
        QFile f(USaveBincc::imagePath(state));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Declaration order matters: state is built from dir.path() and bin from state. Destruction
    // runs in reverse, so the folder is removed last.
    QTemporaryDir dir;
    UComon state{dir.path()};
    USaveBincc bin{state};
};

TEST_F(Image, DialogDefaultsGiveTheDocumentedImage) {
    writeParGen(parGen());
    bin.Compile_Configuration();
    std::map<int, quint8> bytes = kConstants;
    // Baud code 2 means 500000 = 0x07A120, stored as 20 A1 07 at offset 0. Node 10 is at 28,
    // address and mask at 40 and 44, and both sizes, 455 = 0x01C7, at 116 and 120. The gateway at
    // 48 is all 255 because its switch is 0, although the file holds 192.168.0.1.
    bytes.insert({{0, 0x20},   {1, 0xA1},   {2, 0x07},   {28, 0x0A},  {40, 0xC0},   {41, 0xA8},  {42, 0x00}, {43, 0x05},
                  {44, 0xFF},  {45, 0xFF},  {46, 0xFF},  {47, 0x00},  {48, 0xFF},   {49, 0xFF},  {50, 0xFF}, {51, 0xFF},
                  {116, 0xC7}, {117, 0x01}, {120, 0xC7}, {121, 0x01}, {2044, 0x17}, {2045, 0x0D}});
    EXPECT_EQ(bin.image(), imageWith(bytes));
    // 3351 = 0x0D17 is the sum of the image bytes before offset 2044, where it is stored as 17 0D.
    // The stored checksum itself must not be counted, or this second calculation would give a
    // different result.
    EXPECT_EQ(USaveBincc::imageChecksum(bin.image()), 3351u);
}

TEST_F(Image, NoParameterFileGivesTheConstantsOnly) {
    bin.Compile_Configuration();
    std::map<int, quint8> bytes = kConstants;
    // The constants add up to 591 = 0x024F. Without a file the baud rate, node and addresses stay
    // zero, unlike a file with an empty root, which gets the dialog defaults.
    bytes.insert({{2044, 0x4F}, {2045, 0x02}});
    EXPECT_EQ(bin.image(), imageWith(bytes));
}

TEST_F(Image, EveryFieldKindLandsAtItsOffsetLittleEndian) {
    // Builds straight after the reset, without loading, because a load would set some fields
    // again. The values have distinct bytes, so a swapped byte order or a shifted offset is
    // visible.
    bin.Reset_Device_Parameters();
    bin.Par.Fixed_012 = 0x11223344;
    bin.Par.Fixed_318 = 0xA1B2;
    // The elements are four bytes wide, so index 6 lands at 324 + 6 * 4 = 348.
    bin.Par.Fixed_324[6] = 0x01020304;
    bin.Par.Fixed_540[15] = 0x5A;
    bin.Par.Fixed_584 = 0xDEADBEEF;
    bin.Par.Fixed_1912[0] = 0x77;
    // The last element is at 1912 + 127 = 2039, directly before the field at 2040.
    bin.Par.Fixed_1912[127] = 0x66;
    bin.Par.Fixed_2040 = 0xCAFEF00D;
    bin.Build_Configuration_Image();
    const QByteArray &image = bin.image();
    const auto *p = reinterpret_cast<const uchar *>(image.constData());
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 12), 0x11223344u);
    EXPECT_EQ(qFromLittleEndian<quint16>(p + 318), 0xA1B2u);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 348), 0x01020304u);
    EXPECT_EQ(p[555], 0x5A);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 584), 0xDEADBEEFu);
    EXPECT_EQ(p[1912], 0x77);
    EXPECT_EQ(p[2039], 0x66);
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 2040), 0xCAFEF00Du);
    // The field at 584 ends at byte 587 and the next one set starts at 1912, so the gap between
    // them must stay zero.
    for (int i = 588; i < 1912; ++i)
        ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(qFromLittleEndian<quint32>(p + 2044), USaveBincc::imageChecksum(image));
}

TEST_F(Image, ResetRestoresEveryFieldAndLoadSetsItsConstants) {
    // The fields get values other than their reset values first, so the checks prove that the
    // reset really writes them.
    bin.Par.Fixed_016 = 0;
    bin.Par.EIP_IP = {1, 2, 3, 4};
    bin.Par.Fixed_1912.fill(9);
    bin.Reset_Device_Parameters();
    EXPECT_EQ(bin.Par.Fixed_016, 8);
    EXPECT_EQ(bin.Par.Fixed_052, 10000);
    EXPECT_EQ(bin.Par.Fixed_132, 1u);
    EXPECT_EQ(bin.Par.Fixed_080[16], 0x80);
    EXPECT_EQ(bin.Par.EIP_IP, (std::array<quint8, 4>{}));
    EXPECT_EQ(bin.Par.Fixed_1912, (std::array<quint8, 128>{}));
    // Dirtied again after the reset: loading must set these constants even when there is no
    // document. Fixed_132 shows the difference between the stages, being 1 after the reset and 0
    // after the load.
    bin.Par.Fixed_058 = 7;
    bin.Par.Fixed_080[17] = 7;
    bin.Load_Device_Parameters(std::nullopt);
    EXPECT_EQ(bin.Par.Fixed_058, 0);
    EXPECT_EQ(bin.Par.Fixed_080[17], 0);
    EXPECT_EQ(bin.Par.Fixed_080[19], 4);
    EXPECT_EQ(bin.Par.Fixed_132, 0u);
}

// What the nine loaded fields hold after loading one file.
struct LoadCase {
    // Printed with a failed check to tell which case it was. The cases fill this struct by
    // position, so the order of the fields must match them.
    const char *what;
    QByteArray file;
    quint32 baud;
    quint32 node;
    std::array<quint8, 4> ip;
    std::array<quint8, 4> mask;
    std::array<quint8, 4> gateway;
    quint32 input;
    quint32 output;
};

constexpr std::array<quint8, 4> kIp{192, 168, 0, 5};
constexpr std::array<quint8, 4> kMask{255, 255, 255, 0};
// Expected whenever the gateway switch is not exactly the text "1"; the gateway octets in the file
// then play no part.
constexpr std::array<quint8, 4> kNoGateway{255, 255, 255, 255};

TEST(DeviceRecord, LoadsEachElementOnItsOwn) {
    // Missing or unreadable numbers take the dialog default, while readable ones are not range
    // checked: node -2 becomes 0xFFFFFFFE, and octets 256 and -1 keep their low 8 bits, 0 and 255.
    // A leading space is accepted, so " 12" gives 12, but "12 " is unreadable and gives the
    // default 5. If a comment comes before the root, no element is found and node 3 is ignored.
    const LoadCase cases[] = {
        {"dialog defaults", parGen(), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"gateway used",
         parGen({{"EtherNetIP_EN_GAT", "1"},
                 {"EtherNetIP_GAT1", "10"},
                 {"EtherNetIP_GAT2", "0"},
                 {"EtherNetIP_GAT3", "0"},
                 {"EtherNetIP_GAT4", "254"}}),
         500000,
         10,
         kIp,
         kMask,
         {10, 0, 0, 254},
         455,
         455},
        {"gateway switch is exactly 1", parGen({{"EtherNetIP_EN_GAT", " 1"}}), 500000, 10, kIp, kMask, kNoGateway, 455,
         455},
        {"gateway switch 01", parGen({{"EtherNetIP_EN_GAT", "01"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"gateway switch true", parGen({{"EtherNetIP_EN_GAT", "true"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"gateway used, bad octets take defaults",
         parGen({{"EtherNetIP_EN_GAT", "1"}, {"EtherNetIP_GAT1", ""}, {"EtherNetIP_GAT4", "x"}}),
         500000,
         10,
         kIp,
         kMask,
         {192, 168, 0, 1},
         455,
         455},
        {"125K", parGen({{"DNETS_BAUDRATE", "0"}}), 125000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"250K", parGen({{"DNETS_BAUDRATE", "1"}}), 250000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"baud 5", parGen({{"DNETS_BAUDRATE", "5"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"baud -1", parGen({{"DNETS_BAUDRATE", "-1"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"baud not a number", parGen({{"DNETS_BAUDRATE", "fast"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"no range checks", parGen({{"EtherNetIP_NB_Input", "1000"}, {"DNETS_ID_DEV", "-2"}}), 500000, 0xFFFFFFFE, kIp,
         kMask, kNoGateway, 1000, 455},
        {"octets keep low 8 bits",
         parGen({{"EtherNetIP_IP1", "256"}, {"EtherNetIP_IP2", "-1"}}),
         500000,
         10,
         {0, 255, 0, 5},
         kMask,
         kNoGateway,
         455,
         455},
        {"integer text forms",
         parGen({{"EtherNetIP_IP1", "$C0"},
                 {"EtherNetIP_IP2", "0xA8"},
                 {"EtherNetIP_IP3", " 12"},
                 {"EtherNetIP_IP4", "12 "}}),
         500000,
         10,
         {192, 168, 12, 5},
         kMask,
         kNoGateway,
         455,
         455},
        {"port is not read", parGen({{"EtherNetIP_PORT", "502"}}), 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"root only", "<Par_Gen/>", 500000, 10, kIp, kMask, kNoGateway, 455, 455},
        {"first node not the root", "<!--c--><Par_Gen><DNETS_ID_DEV>3</DNETS_ID_DEV></Par_Gen>", 500000, 10, kIp, kMask,
         kNoGateway, 455, 455},
        {"first of two elements counts", "<R><DNETS_ID_DEV>3</DNETS_ID_DEV><DNETS_ID_DEV>4</DNETS_ID_DEV></R>", 500000,
         3, kIp, kMask, kNoGateway, 455, 455},
        {"nested content is missing", "<R><DNETS_ID_DEV><x>3</x></DNETS_ID_DEV><DNETS_BAUDRATE>1</DNETS_BAUDRATE></R>",
         250000, 10, kIp, kMask, kNoGateway, 455, 455},
    };
    QTemporaryDir dir;
    UComon state(dir.path());
    for (const LoadCase &c : cases) {
        // A new record for each case, so no value carries over from the one before.
        USaveBincc bin(state);
        bin.Reset_Device_Parameters();
        bin.Load_Device_Parameters(ParGenDocument::parse(c.file));
        const TDevice_Parameters &par = bin.Par;
        EXPECT_EQ(par.DNet_Baudrate, c.baud) << c.what;
        EXPECT_EQ(par.DNet_Node_ID, c.node) << c.what;
        EXPECT_EQ(par.EIP_IP, c.ip) << c.what;
        EXPECT_EQ(par.EIP_Subnet_Mask, c.mask) << c.what;
        EXPECT_EQ(par.EIP_Gateway, c.gateway) << c.what;
        EXPECT_EQ(par.EIP_NB_Input, c.input) << c.what;
        EXPECT_EQ(par.EIP_NB_Output, c.output) << c.what;
        // Both ports stay at 44818 in each case, even where the file says 502.
        EXPECT_EQ(par.EIP_Port_A, 44818) << c.what;
        EXPECT_EQ(par.EIP_Port_B, 44818) << c.what;
    }
}

TEST_F(Image, WritesBankBinWholeAndAgainIdentically) {
    writeParGen(parGen());
    QFile old(USaveBincc::imagePath(state));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    // Closed before the image is written, so that no buffered old bytes reach the file later. Any
    // x left behind would break the comparison with the image.
    old.close();
    bin.Compile_Configuration();
    bin.Write_Configuration_Image();
    const QByteArray first = bank();
    EXPECT_EQ(first, bin.image());
    USaveBincc again(state);
    again.Compile_Configuration();
    again.Write_Configuration_Image();
    EXPECT_EQ(bank(), first);
}

TEST_F(Image, FailuresThrowAndLeaveNoImage) {
    // The mismatched closing tag makes parsing fail, so the error comes from compiling, before an
    // image is written.
    writeParGen("<Par_Gen><DNETS_ID_DEV>3</Par_Gen>");
    EXPECT_THROW(bin.Compile_Configuration(), CqError);
    // A good file replaces the bad one, so compiling succeeds below and only the removed folder
    // can make the write fail.
    writeParGen(parGen());
    QDir(QDir(state.Folder_Project).filePath(QStringLiteral("bin"))).removeRecursively();
    bin.Compile_Configuration();
    try {
        bin.Write_Configuration_Image();
        FAIL() << "a missing bin folder must be reported";
    } catch (const CqError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("bank.bin"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(USaveBincc::imagePath(state)));
}

} // namespace
