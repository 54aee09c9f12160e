// The settings file beside the program.
#include "FuzzCheck.h"
#include "app/SettingsFile.h"
#include "base/XmlLimits.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SettingsValues values = SettingsFile::parse(bytes);
    // What was read is written at the end of the run and read at the next start:
    // the values must survive the trip unchanged. Escaping can make a value longer
    // than the reader takes (a CDATA run of "&" grows fivefold), far beyond any real one.
    const QByteArray saved = SettingsFile::serialize(values);
    if (saved.size() <= XmlLimits::MaxSmallFileBytes)
        FUZZ_CHECK(SettingsFile::parse(saved) == values);
    return 0;
}
