#include "updatewizard/DeviceList.h"

#include "base/PortableName.h"
#include "platform/IcmpPinger.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <optional>

namespace {

DeviceListError lineError(int line, const QString &message) {
    return {line, message};
}

QString resolved(const QDir &listFolder, const QString &path) {
    return QDir::cleanPath(listFolder.absoluteFilePath(path));
}

// A list is shared between Windows and Linux hosts: a step that one of them
// cannot hold, or takes for a drive, a device or another file's stream (and Qt
// for one of the program's resources), would reach something else than meant.
std::optional<DeviceListError> unportable(int line, const QStringList &paths) {
    for (const QString &path : paths)
        if (!PortableName::isPortablePath(path))
            return lineError(line,
                             QStringLiteral("\"%1\" holds a name that Windows cannot give a folder or file").arg(path));
    return std::nullopt;
}

} // namespace

DeviceListResult DeviceList::parse(const QByteArray &text, const QString &listFolder) {
    if (text.size() > Max_Bytes)
        return lineError(0, QStringLiteral("the list is larger than %1 bytes").arg(Max_Bytes));
    const QDir folder(listFolder);
    QList<DeviceEntry> entries;
    QHash<quint32, int> lineOfAddress;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char(','));
        for (QString &field : fields)
            field = field.trimmed();
        if (fields.size() < 2 || fields.size() > 3)
            return lineError(number, QStringLiteral("expected ADDRESS,FOLDER[,FIRMWARE]"));
        const std::optional<quint32> networkOrder = IcmpPinger::parseAddress(fields[0]);
        if (!networkOrder)
            return lineError(number, QStringLiteral("\"%1\" is not an address of four numbers 0-255").arg(fields[0]));
        if (fields[1].isEmpty())
            return lineError(number, QStringLiteral("no configuration folder"));
        if (fields.size() == 3 && fields[2].isEmpty())
            return lineError(number, QStringLiteral("empty firmware file"));
        if (const auto error = unportable(number, fields.mid(1)))
            return *error;
        const quint32 address = qFromBigEndian(*networkOrder);
        if (const auto earlier = lineOfAddress.constFind(address); earlier != lineOfAddress.cend())
            return lineError(number, QStringLiteral("%1 is already on line %2").arg(fields[0]).arg(*earlier));
        if (entries.size() >= Max_Devices)
            return lineError(number, QStringLiteral("more than %1 converters").arg(Max_Devices));
        lineOfAddress.insert(address, number);
        entries.append({number, fields[0], address, fields[1], resolved(folder, fields[1]),
                        fields.size() == 3 ? resolved(folder, fields[2]) : QString()});
    }
    if (entries.isEmpty())
        return lineError(0, QStringLiteral("the list names no converter"));
    return entries;
}

QString DeviceList::errorText(const QString &listPath, const DeviceListError &error) {
    if (error.line == 0)
        return QStringLiteral("%1: %2").arg(listPath, error.message);
    return QStringLiteral("%1:%2: %3").arg(listPath).arg(error.line).arg(error.message);
}
