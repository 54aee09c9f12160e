// The updater's command line: the fuzzer's bytes as arguments, one per line.
#include "FuzzCheck.h"
#include "updater/UpdaterArguments.h"

#include <QStringList>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList arguments = text.split(QLatin1Char('\n'));
    const UpdaterCommandLine line = parseUpdaterArguments(arguments);
    // Exactly one of a request and a reason.
    FUZZ_CHECK(line.request.has_value() == line.error.isEmpty());
    if (line.request) {
        FUZZ_CHECK(line.request->port >= 1);
        const qsizetype count = arguments.size() - (line.window ? 0 : 1);
        FUZZ_CHECK(count == 8);
        // Only a dotted address of four parts can pass.
        FUZZ_CHECK(arguments[line.window ? 0 : 1].count(QLatin1Char('.')) == 3);
    }
    return 0;
}
