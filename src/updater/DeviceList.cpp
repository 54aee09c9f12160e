#include "updater/DeviceList.h"

#include "base/PortableName.h"
#include "updater/ConverterAddress.h"

#include <QDir>
#include <QHash>
#include <QStringList>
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

// The fields of one line, split at commas, blanks around each ignored. A field
// that begins with a quote runs to its closing quote, "" standing for a quote
// inside, so that a configuration's name may hold a comma; a quote anywhere
// else is an ordinary character, as lines written before quoting was taken.
std::variant<QStringList, QString> splitFields(const QString &line) {
    QStringList fields;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < line.size() && line[i].isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            QString field;
            for (++i;; ++i) {
                if (i >= line.size())
                    return QStringLiteral("a quoted field has no closing quote");
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
            skipBlanks();
            if (i < line.size() && line[i] != QLatin1Char(','))
                return QStringLiteral("text after a closing quote");
            fields << field;
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            fields << line.mid(i, comma < 0 ? -1 : comma - i).trimmed();
            i = comma < 0 ? line.size() : comma;
        }
        if (i >= line.size())
            return fields;
        ++i; // the comma
    }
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
        const std::variant<QStringList, QString> split = splitFields(line);
        if (const auto *why = std::get_if<QString>(&split))
            return lineError(number, *why);
        const QStringList &fields = std::get<QStringList>(split);
        if (fields.size() < 2 || fields.size() > 3)
            return lineError(number, QStringLiteral("expected ADDRESS,FOLDER[,FIRMWARE]"));
        const ConverterAddress parsed = ConverterAddress::parse(fields[0]);
        if (!parsed.address)
            return lineError(number, parsed.error);
        if (fields[1].isEmpty())
            return lineError(number, QStringLiteral("no configuration folder"));
        if (fields.size() == 3 && fields[2].isEmpty())
            return lineError(number, QStringLiteral("empty firmware file"));
        if (const auto error = unportable(number, fields.mid(1)))
            return *error;
        const quint32 address = *parsed.address;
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
