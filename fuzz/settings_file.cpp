// The settings file beside the program.
#include "FuzzCheck.h"
#include "base/CqError.h"
#include "base/SettingsFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SettingsValues values = SettingsFile::parse(bytes);
    // What was read is written at the end of the run and read at the next start:
    // the values must survive the trip unchanged, or the save refuses them with a
    // message (a value that escaping makes longer than the reader takes).
    QByteArray saved;
    try {
        saved = SettingsFile::serialize(values);
    } catch (const CqError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    FUZZ_CHECK(SettingsFile::parse(saved) == values);
    return 0;
}
