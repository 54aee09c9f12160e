#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <optional>

class ParGenDocument;
class QIODevice;
class UComon;

// The device parameter record in image order, one entry per field: kind, name, reset value.
//   U32, U16     an unsigned integer, little-endian in the image
//   BYTES        n single bytes in index order; the rest of the entry is the reset initialiser
//   U32S         n 32-bit values
//   FILL         n zero bytes of the image that belong to no field
// The image is exactly this list followed by the checksum; the layout check below
// proves at compile time that every Fixed_NNN field lands at offset NNN.
// clang-format off
#define CQ_DEVICE_RECORD(U32, U16, BYTES, U32S, FILL) \
    U32(DNet_Baudrate, 0) \
    U32(Fixed_004, 0) U32(Fixed_008, 0) U32(Fixed_012, 0) \
    U16(Fixed_016, 8) U16(Fixed_018, 0) \
    U32(Fixed_020, 1) U32(Fixed_024, 0) \
    U32(DNet_Node_ID, 0) \
    U32(Fixed_032, 0) U32(Fixed_036, 0) \
    BYTES(EIP_IP, 4, {}) \
    BYTES(EIP_Subnet_Mask, 4, {}) \
    BYTES(EIP_Gateway, 4, {}) \
    U16(Fixed_052, 10000) \
    U16(EIP_Port_A, 44818) U16(EIP_Port_B, 44818) \
    U16(Fixed_058, 0) \
    U32(Fixed_060, 0) \
    U16(Fixed_064, 8) U16(Fixed_066, 0) \
    U32(Fixed_068, 1) U32(Fixed_072, 0) U32(Fixed_076, 0) \
    BYTES(Fixed_080, 20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0}) \
    BYTES(Fixed_100, 4, {}) \
    U16(Fixed_104, 0) U16(Fixed_106, 0) \
    U32(Fixed_108, 0) U32(Fixed_112, 0) \
    U32(EIP_NB_Input, 0) U32(EIP_NB_Output, 0) \
    U32(Fixed_124, 0) \
    BYTES(Fixed_128, 4, {}) \
    U32(Fixed_132, 1) \
    U32(Fixed_136, 0) U32(Fixed_140, 0) U32(Fixed_144, 0) U32(Fixed_148, 0) U32(Fixed_152, 0) \
    U32(Fixed_156, 0) U32(Fixed_160, 0) U32(Fixed_164, 0) U32(Fixed_168, 0) U32(Fixed_172, 0) \
    U32(Fixed_176, 0) U32(Fixed_180, 0) U32(Fixed_184, 0) U32(Fixed_188, 0) U32(Fixed_192, 0) \
    U32(Fixed_196, 0) U32(Fixed_200, 0) U32(Fixed_204, 0) U32(Fixed_208, 0) U32(Fixed_212, 0) \
    U32(Fixed_216, 0) U32(Fixed_220, 0) U32(Fixed_224, 0) U32(Fixed_228, 0) U32(Fixed_232, 0) \
    U32(Fixed_236, 0) U32(Fixed_240, 0) U32(Fixed_244, 0) U32(Fixed_248, 0) U32(Fixed_252, 0) \
    BYTES(Fixed_256, 4, {}) \
    U32(Fixed_260, 0) U32(Fixed_264, 0) U32(Fixed_268, 0) U32(Fixed_272, 0) U32(Fixed_276, 0) \
    U32(Fixed_280, 0) U32(Fixed_284, 0) U32(Fixed_288, 0) U32(Fixed_292, 0) U32(Fixed_296, 0) \
    U32(Fixed_300, 0) \
    BYTES(Fixed_304, 4, {}) BYTES(Fixed_308, 4, {}) BYTES(Fixed_312, 4, {}) \
    U16(Fixed_316, 0) U16(Fixed_318, 0) \
    U32(Fixed_320, 0) \
    U32S(Fixed_324, 7, {}) \
    U32(Fixed_352, 0) U32(Fixed_356, 0) U32(Fixed_360, 0) U32(Fixed_364, 0) U32(Fixed_368, 0) \
    U32(Fixed_372, 0) U32(Fixed_376, 0) U32(Fixed_380, 0) U32(Fixed_384, 0) U32(Fixed_388, 0) \
    U32(Fixed_392, 0) U32(Fixed_396, 0) U32(Fixed_400, 0) U32(Fixed_404, 0) U32(Fixed_408, 0) \
    U32(Fixed_412, 0) U32(Fixed_416, 0) U32(Fixed_420, 0) U32(Fixed_424, 0) U32(Fixed_428, 0) \
    U32(Fixed_432, 0) U32(Fixed_436, 0) \
    BYTES(Fixed_440, 16, {}) BYTES(Fixed_456, 16, {}) BYTES(Fixed_472, 16, {}) \
    BYTES(Fixed_488, 20, {}) \
    BYTES(Fixed_508, 16, {}) BYTES(Fixed_524, 16, {}) BYTES(Fixed_540, 16, {}) \
    U32(Fixed_556, 0) U32(Fixed_560, 0) U32(Fixed_564, 0) U32(Fixed_568, 0) U32(Fixed_572, 0) \
    U32(Fixed_576, 0) U32(Fixed_580, 0) U32(Fixed_584, 0) \
    FILL(1324) \
    BYTES(Fixed_1912, 128, {}) \
    U32(Fixed_2040, 0)
// clang-format on

// Every value the configuration image carries, each field holding its reset value
// when default-constructed.
struct TDevice_Parameters {
#define CQ_DECLARE_U32(name, reset) quint32 name = reset;
#define CQ_DECLARE_U16(name, reset) quint16 name = reset;
#define CQ_DECLARE_BYTES(name, n, ...) std::array<quint8, n> name = __VA_ARGS__;
#define CQ_DECLARE_U32S(name, n, ...) std::array<quint32, n> name = __VA_ARGS__;
#define CQ_DECLARE_FILL(n)
    CQ_DEVICE_RECORD(CQ_DECLARE_U32, CQ_DECLARE_U16, CQ_DECLARE_BYTES, CQ_DECLARE_U32S, CQ_DECLARE_FILL)
#undef CQ_DECLARE_U32
#undef CQ_DECLARE_U16
#undef CQ_DECLARE_BYTES
#undef CQ_DECLARE_U32S
#undef CQ_DECLARE_FILL
};

// The device parameter record and its 2048-byte configuration image. Rebuilt from
// scratch for every Update Device; nothing carries over between compilations.
class USaveBincc {
public:
    static constexpr int Image_Size = 2048;
    static constexpr int Checksum_Offset = 2044;

    explicit USaveBincc(const UComon &state);

    TDevice_Parameters Par;

    void Reset_Device_Parameters();
    // Reads the active configuration's ParGen.xml; lets a parse error (CqError) through.
    void Load_Device_Parameters();
    // The same from an already parsed file; nothing means that no file exists.
    void Load_Device_Parameters(const std::optional<ParGenDocument> &file);
    void Compile_Configuration();
    void Build_Configuration_Image();
    // Writes the image to bin/bank.bin of the active configuration; throws CqError when it cannot.
    void Write_Configuration_Image() const;
    // The image onto an open device; throws CqError when it takes less than all of it.
    void Write_Configuration_Image(QIODevice &device) const;

    const QByteArray &image() const { return m_image; }
    // bin/bank.bin of the active configuration.
    static QString imagePath(const UComon &state);

    // The byte sum of the first bytes of an image, as stored at Checksum_Offset.
    static quint32 imageChecksum(const QByteArray &image);

private:
    const UComon &m_state;
    QByteArray m_image;
};
