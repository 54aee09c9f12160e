// The communication parameter file ParGen.xml: parsed, every key read, and
// loaded by each of its readers (the Set Communication dialog, the device
// parameter record with its image, the data-area sizes of the access editors).
#include "FuzzCheck.h"
#include "base/CqError.h"
#include "base/UComon.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "editors/DataAreas.h"
#include "editors/ModbusAccess.h"
#include "image/USaveBincc.h"

#include <QtEndian>
#include <cstdint>

namespace {

QByteArray readRecord(const std::optional<ParGenDocument> &document) {
    static const UComon state{QString()};
    USaveBincc bincc(state);
    bincc.Reset_Device_Parameters();
    bincc.Load_Device_Parameters(document);
    bincc.Build_Configuration_Image();
    const QByteArray &image = bincc.image();
    FUZZ_CHECK(image.size() == USaveBincc::Image_Size);
    FUZZ_CHECK(qFromLittleEndian<quint32>(image.constData() + USaveBincc::Checksum_Offset) ==
               USaveBincc::imageChecksum(image));
    FUZZ_CHECK(bincc.Par.EIP_Port_A == ParGenSettings::FixedPort && bincc.Par.EIP_Port_B == ParGenSettings::FixedPort);
    return image;
}

// What the dialog shows, saved by OK and opened again, must come back unchanged,
// and the converter must get the same image from either file.
void checkRoundTrip(const ParGenSettings &settings, const QByteArray &image) {
    QByteArray saved;
    try {
        saved = ParGenFile::toBytes(settings);
    } catch (const CqError &e) {
        // A control character no file can hold, or a document beyond the
        // reader's bounds: the save refuses it with a message, writing nothing.
        FUZZ_CHECK(!e.message().isEmpty());
        return;
    }
    const ParGenDocument again = ParGenDocument::parse(saved);
    FUZZ_CHECK(ParGenSettings::fromDocument(again) == settings);
    FUZZ_CHECK(readRecord(again) == image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::optional<ParGenDocument> document;
    try {
        document = ParGenDocument::parse(bytes);
    } catch (const CqError &e) {
        // Not well-formed: the user sees the parser's message, so there must be one.
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    for (const char *name : ParGenElements)
        document->key(QLatin1String(name));
    for (const char *name : {"PROFINET_IP1", "", "EtherNetIP_IP1/x", "*"})
        document->key(QLatin1String(name));

    const ParGenSettings settings = ParGenSettings::fromDocument(*document);
    FUZZ_CHECK(settings.BAUDRATE >= ParGenSettings::NoBaudRate && settings.BAUDRATE < ParGenSettings::BaudRates.size());
    FUZZ_CHECK(settings.PORT == QString::number(ParGenSettings::FixedPort));
    FUZZ_CHECK(settings.texts().size() == int(ParGenElements.size()));

    checkRoundTrip(settings, readRecord(document));
    dataAreaSizes(*document, ModbusAccess::dataAreas());
    return 0;
}
