/*
 * Fills the device parameter record from reset values and the parameter file, then serialises it
 * into a 2048-byte image with a checksum. Compile_Configuration runs the needed order: reset,
 * load, build; writing is a separate step that outputs whatever image was built last.
 * CQ_DEVICE_RECORD drives both the writer and the compile-time layout table, so a change to the
 * list that shifts a checked offset stops the build.
 */
#include "image/USaveBincc.h"

#include "base/ParGenNames.h"

#include "base/IntegerText.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "comm/ParGenDocument.h"

#include <QDir>
#include <QtEndian>
#include <cstring>
#include <string_view>

namespace {

// Name and size in the image of every entry of the record list, for the layout checks.
struct Extent {
    std::string_view name;
    int size;
};

// clang-format off
constexpr Extent kLayout[] = {
#define CQ_EXTENT_U32(name, reset) {#name, 4},
#define CQ_EXTENT_U16(name, reset) {#name, 2},
#define CQ_EXTENT_BYTES(name, n, ...) {#name, n},
#define CQ_EXTENT_U32S(name, n, ...) {#name, 4 * (n)},
#define CQ_EXTENT_FILL(n) {"", n},
    CQ_DEVICE_RECORD(CQ_EXTENT_U32, CQ_EXTENT_U16, CQ_EXTENT_BYTES, CQ_EXTENT_U32S, CQ_EXTENT_FILL)
#undef CQ_EXTENT_U32
#undef CQ_EXTENT_U16
#undef CQ_EXTENT_BYTES
#undef CQ_EXTENT_U32S
#undef CQ_EXTENT_FILL
};
// clang-format on

consteval int offsetOf(std::string_view field) {
    int offset = 0;
    for (const Extent &e : kLayout) {
        if (e.name == field)
            return offset;
        offset += e.size;
    }
    // No asserted offset is -1, so renaming or removing one of the checked fields fails the build.
    return -1;
}

// A Fixed_NNN field is named after its offset in the image.
consteval bool fixedFieldsSitAtTheirOffsets() {
    int offset = 0;
    for (const Extent &e : kLayout) {
        if (e.name.starts_with("Fixed_")) {
            // Reads the digits as decimal, so Fixed_058 gives 58, which must equal the summed
            // sizes of all entries before it.
            int named = 0;
            for (char c : e.name.substr(6))
                named = named * 10 + (c - '0');
            if (named != offset)
                return false;
        }
        offset += e.size;
    }
    return offset == USaveBincc::Checksum_Offset;
}

// Leaves out the unnamed fill entry: 2044 bytes before the checksum minus 1324 of fill gives the
// 720 asserted below.
consteval int recordSize() {
    int size = 0;
    for (const Extent &e : kLayout)
        size += e.name.empty() ? 0 : e.size;
    return size;
}

static_assert(fixedFieldsSitAtTheirOffsets());
static_assert(recordSize() == 720);
static_assert(offsetOf("DNet_Node_ID") == 28 && offsetOf("EIP_IP") == 40 && offsetOf("EIP_Subnet_Mask") == 44 &&
              offsetOf("EIP_Gateway") == 48 && offsetOf("EIP_Port_A") == 54 && offsetOf("EIP_Port_B") == 56 &&
              offsetOf("EIP_NB_Input") == 116 && offsetOf("EIP_NB_Output") == 120);

// Appends little-endian values to the image area.
class ImageWriter {
public:
    // The overloads of put pick the width from the field's type, so the record can be written
    // without naming sizes. The image must be large enough, as no bounds are checked.
    explicit ImageWriter(QByteArray &image) : m_data(reinterpret_cast<uchar *>(image.data())) {}
    void put(quint32 value) {
        qToLittleEndian(value, m_data + m_at);
        m_at += 4;
    }
    void put(quint16 value) {
        // The low byte goes first: 44818, or 0xAF12, is stored as 0x12, 0xAF.
        qToLittleEndian(value, m_data + m_at);
        m_at += 2;
    }
    template <std::size_t N> void put(const std::array<quint8, N> &bytes) {
        std::memcpy(m_data + m_at, bytes.data(), N);
        m_at += int(N);
    }
    template <std::size_t N> void put(const std::array<quint32, N> &values) {
        for (quint32 v : values)
            put(v);
    }
    void zeros(int n) {
        std::memset(m_data + m_at, 0, std::size_t(n));
        m_at += n;
    }
    int at() const { return m_at; }

private:
    uchar *m_data;
    int m_at = 0;
};

// The record default applies when the element is missing or not an integer text.
qint32 integerOf(const ParGenDocument &file, const char *key, qint32 fallback) {
    return integerTextOr(file.key(QLatin1String(key)).value_or(QString()), fallback);
}

// An octet keeps the low 8 bits of whatever integer the file gave.
void loadOctets(std::array<quint8, 4> &octets, const ParGenDocument &file, const char *const (&keys)[4],
                const std::array<quint8, 4> &defaults) {
    // For example, 300 becomes 44 and -1 becomes 255.
    for (int k = 0; k < 4; ++k)
        octets[k] = quint8(integerOf(file, keys[k], defaults[k]) & 0xFF);
}

quint32 baudRateOfIndex(qint32 index) {
    switch (index) {
    case 0:
        return 125000;
    case 1:
        return 250000;
    // Covers index 2 and also every unknown index, negative ones included.
    default:
        return 500000;
    }
}

} // namespace

// The image is all zeros until it is built. The state is held by reference and must outlive this
// object.
USaveBincc::USaveBincc(const UComon &state) : m_state(state), m_image(Image_Size, '\0') {}

void USaveBincc::Reset_Device_Parameters() {
    Par = TDevice_Parameters{};
}

void USaveBincc::Load_Device_Parameters() {
    Load_Device_Parameters(ParGenDocument::load(m_state.File_ParGen));
}

void USaveBincc::Load_Device_Parameters(const std::optional<ParGenDocument> &file) {
    // Set before the file test, so these apply without a file too: Fixed_132 changes from its
    // reset value 1 to 0 either way. All fields not assigned in this method keep what they held,
    // which is why a reset comes first.
    Par.Fixed_058 = 0;
    Par.Fixed_080[16] = 0x80;
    Par.Fixed_080[17] = 0;
    Par.Fixed_080[19] = 4;
    Par.Fixed_132 = 0;
    if (!file)
        return;
    loadOctets(Par.EIP_IP, *file, ParGenNames::IP, {192, 168, 0, 5});
    loadOctets(Par.EIP_Subnet_Mask, *file, ParGenNames::SM, {255, 255, 255, 0});
    loadOctets(Par.EIP_Gateway, *file, ParGenNames::GAT, {192, 168, 0, 1});
    // Anything but the exact text "1", a missing element included, replaces the gateway just
    // loaded with 255.255.255.255.
    if (file->key(QLatin1String(ParGenNames::EN_GAT)).value_or(QString()) != QLatin1String("1"))
        Par.EIP_Gateway.fill(255);
    // The port is fixed in this model; the file's EtherNetIP_PORT is not read.
    Par.EIP_Port_A = 44818;
    Par.EIP_Port_B = 44818;
    // Counts and node keep the whole value: no range check, by design of the format.
    Par.EIP_NB_Input = quint32(integerOf(*file, ParGenNames::NB_Input, 455));
    Par.EIP_NB_Output = quint32(integerOf(*file, ParGenNames::NB_Output, 455));
    Par.DNet_Node_ID = quint32(integerOf(*file, ParGenNames::ID_DEV, 10));
    Par.DNet_Baudrate = baudRateOfIndex(integerOf(*file, ParGenNames::BAUDRATE, 2));
}

void USaveBincc::Compile_Configuration() {
    Reset_Device_Parameters();
    Load_Device_Parameters();
    Build_Configuration_Image();
}

// Fields and fill together cover every byte up to the checksum, so nothing from an earlier build
// remains.
void USaveBincc::Build_Configuration_Image() {
    ImageWriter writer(m_image);
#define CQ_PUT(name, ...) writer.put(Par.name);
#define CQ_ZEROS(n) writer.zeros(n);
    CQ_DEVICE_RECORD(CQ_PUT, CQ_PUT, CQ_PUT, CQ_PUT, CQ_ZEROS)
#undef CQ_PUT
#undef CQ_ZEROS
    Q_ASSERT(writer.at() == Checksum_Offset);
    // Must follow the record, since the sum is taken over the bytes just written.
    qToLittleEndian(imageChecksum(m_image), reinterpret_cast<uchar *>(m_image.data()) + Checksum_Offset);
}

quint32 USaveBincc::imageChecksum(const QByteArray &image) {
    quint32 sum = 0;
    // The cast makes a byte such as 0x80 count as 128 even where char is signed. The largest sum,
    // 2044 * 255 = 521220, fits easily, and a shorter image is summed to its end.
    for (int i = 0; i < Checksum_Offset && i < image.size(); ++i)
        sum += quint8(image.at(i));
    return sum;
}

QString USaveBincc::imagePath(const UComon &state) {
    return QDir(state.Folder_Project).filePath(QStringLiteral("bin/bank.bin"));
}

void USaveBincc::Write_Configuration_Image() const {
    writeFileAtomically(imagePath(m_state), m_image);
}

void USaveBincc::Write_Configuration_Image(QIODevice &device) const {
    // The path is passed along although the bytes go to the device.
    writeAll(device, m_image, imagePath(m_state));
}
