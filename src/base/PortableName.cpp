#include "base/PortableName.h"

#include <QDir>
#include <QStringList>
#include <string_view>

namespace {

// Separators, the drive and stream mark, wildcards, redirections and the quote:
// Windows keeps them out of names, and ":" would also let Qt take the name for
// one of the program's own resources or for a drive.
constexpr std::u16string_view kRefusedCharacters = u"\\/:*?\"<>|";
// Windows gives these names to devices, in any case and with any extension.
constexpr std::u16string_view kDeviceNames[] = {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"};
// Numbered devices: COM or LPT followed by one of these (superscripts included).
constexpr std::u16string_view kNumberedDevices[] = {u"COM", u"LPT"};
constexpr std::u16string_view kDeviceNumbers = u"0123456789\u00B9\u00B2\u00B3";

QStringView view(std::u16string_view text) {
    return QStringView(text.data(), qsizetype(text.size()));
}

bool isRefusedCharacter(QChar c) {
    return c.unicode() < 0x20 || kRefusedCharacters.find(c.unicode()) != std::u16string_view::npos;
}

bool isDeviceName(QStringView name) {
    // Windows looks at what comes before the first dot, trailing blanks dropped.
    QStringView stem = name.left(name.indexOf(QLatin1Char('.')));
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    for (std::u16string_view device : kDeviceNames)
        if (stem.compare(view(device), Qt::CaseInsensitive) == 0)
            return true;
    if (stem.size() != 4 || kDeviceNumbers.find(stem.at(3).unicode()) == std::u16string_view::npos)
        return false;
    for (std::u16string_view device : kNumberedDevices)
        if (stem.first(3).compare(view(device), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

std::optional<PortableName::Refusal> PortableName::refusal(QStringView name) {
    if (name.isEmpty())
        return Refusal::Empty;
    for (QChar c : name)
        if (isRefusedCharacter(c))
            return Refusal::Character;
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return Refusal::Ending;
    if (isDeviceName(name))
        return Refusal::DeviceName;
    return std::nullopt;
}

bool PortableName::isPortablePath(const QString &path) {
    const QString steps = QDir::fromNativeSeparators(path);
    qsizetype start = 0;
    // A drive is a root only where the system takes "X:/" for one.
    if (QDir::isAbsolutePath(steps) && steps.size() >= 3 && steps.at(1) == QLatin1Char(':') &&
        steps.at(2) == QLatin1Char('/'))
        start = 3;
    const QList<QStringView> names = QStringView(steps).sliced(start).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (names.isEmpty() && start == 0 && !steps.startsWith(QLatin1Char('/')))
        return false;
    for (QStringView name : names)
        if (name != QLatin1String(".") && name != QLatin1String("..") && !isPortable(name))
            return false;
    return true;
}
