// The configuration image read back by the command-line tool: any
// bytes in; only an image of the exact size is decoded, into every record field
// and a checksum verdict that agrees with the image's own bytes.
#include "FuzzCheck.h"
#include "image/ImageReadout.h"
#include "image/USaveBincc.h"

#include <QtEndian>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<ImageReadout> readout = readOutImage(bytes);
    FUZZ_CHECK(readout.has_value() == (bytes.size() == USaveBincc::Image_Size));
    if (!readout)
        return 0;
    FUZZ_CHECK(!readout->fields.isEmpty());
    FUZZ_CHECK(readout->fields.first().name == QLatin1String("DNet_Baudrate"));
    FUZZ_CHECK(readout->storedChecksum == qFromLittleEndian<quint32>(bytes.constData() + USaveBincc::Checksum_Offset));
    FUZZ_CHECK(readout->computedChecksum == USaveBincc::imageChecksum(bytes));
    for (const ImageField &field : readout->fields)
        FUZZ_CHECK(!field.name.isEmpty() && !field.text.isEmpty());
    return 0;
}
