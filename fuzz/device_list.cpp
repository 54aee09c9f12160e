// The device list of "cq40311-cli update --devices": any bytes in; either a
// list of converters with distinct checked addresses and folders under the
// list's folder, or one error naming a line of the text.
#include "FuzzCheck.h"
#include "updater/DeviceList.h"

#include <QDir>
#include <QSet>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // An absolute folder on either system: "/lists", "C:/lists".
    const DeviceListResult result = DeviceList::parse(text, QDir::rootPath() + QStringLiteral("lists"));
    const int lineCount = int(text.count('\n')) + 1;
    if (const auto *error = std::get_if<DeviceListError>(&result)) {
        FUZZ_CHECK(error->line >= 0 && error->line <= lineCount);
        FUZZ_CHECK(!error->message.isEmpty());
        return 0;
    }
    const QList<DeviceEntry> &devices = std::get<QList<DeviceEntry>>(result);
    FUZZ_CHECK(!devices.isEmpty() && devices.size() <= DeviceList::Max_Devices);
    QSet<quint32> addresses;
    int previousLine = 0;
    for (const DeviceEntry &d : devices) {
        FUZZ_CHECK(d.line > previousLine && d.line <= lineCount);
        previousLine = d.line;
        FUZZ_CHECK(d.addressText.count(QLatin1Char('.')) == 3);
        FUZZ_CHECK(!addresses.contains(d.address));
        addresses.insert(d.address);
        FUZZ_CHECK(!d.folderText.isEmpty() && QDir::isAbsolutePath(d.folder));
    }
    return 0;
}
