/*
 * Turns eight positional arguments, with an optional --no-window in front, into an update request
 * or an error text. The order is address, port, one slot for each of the four steps, firmware
 * image, configuration image. Checking runs from left to right and ends at the first fault, so the
 * firmware file is looked at only once all the other checks have passed.
 */
#include "updater/UpdaterArguments.h"

#include "updater/ConverterAddress.h"
#include "updater/UpdaterRun.h"

#include <QFileInfo>

namespace {

constexpr int Token_Count = 8;
// Five digits are enough for 65535 and keep the value at 99999 or less, so the sum cannot
// overflow. Leading zeros count: "000080" is refused.
constexpr int Max_Digits = 5;

// Plain decimal digits only: no sign, no blanks, no base prefix.
std::optional<int> decimal(const QString &text) {
    if (text.isEmpty() || text.size() > Max_Digits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

UpdaterCommandLine failure(const QString &error) {
    UpdaterCommandLine line;
    line.error = QStringLiteral("bad command line: ") + error;
    return line;
}

} // namespace

// No fault is also the answer for a path that is not a file, so it does not prove that the image
// exists.
std::optional<QString> firmwareImageFault(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    if (info.size() == 0)
        return QStringLiteral("the firmware image is empty: ") + path;
    if (info.size() > UpdaterRun::Max_Image_Bytes)
        return QStringLiteral("file too large (over %1 bytes): %2").arg(UpdaterRun::Max_Image_Bytes).arg(path);
    return std::nullopt;
}

// Indexed by the step's number, so the words must keep the order of UpdateStep. The parser accepts
// these same words as arguments.
QString stepWord(UpdateStep step) {
    static const char *const words[Update_Step_Count] = {"FW", "FR", "PW", "PR"};
    return QLatin1String(words[size_t(step)]);
}

UpdaterCommandLine parseUpdaterTokens(const QStringList &tokens) {
    if (tokens.size() != Token_Count)
        return failure(QStringLiteral("expected %1 arguments, got %2").arg(Token_Count).arg(tokens.size()));
    UpdaterRequest request;
    const ConverterAddress ip = ConverterAddress::parse(tokens[0]);
    if (!ip.address)
        return failure(ip.error);
    request.address = *ip.address;
    const std::optional<int> port = decimal(tokens[1]);
    if (!port || *port < 1 || *port > 65535)
        return failure(QStringLiteral("\"%1\" is not a port 1-65535").arg(tokens[1]));
    request.port = quint16(*port);
    for (int i = 0; i < Update_Step_Count; ++i) {
        const QString word = stepWord(UpdateStep(i));
        // Slots are tied to their step: tokens[3] may be "FR" or "NO", and "PW" there is an error.
        const QString &token = tokens[2 + i];
        if (token != word && token != QLatin1String("NO"))
            return failure(QStringLiteral("\"%1\" must be %2 or NO").arg(token, word));
        request.steps[size_t(i)] = token == word;
    }
    request.firmwareImage = tokens[6];
    request.configurationImage = tokens[7];
    // With both firmware slots at NO the path is not examined, though its argument must still be
    // present.
    if (request.wants(UpdateStep::FirmwareWrite) || request.wants(UpdateStep::FirmwareRead))
        if (const std::optional<QString> fault = firmwareImageFault(request.firmwareImage))
            return failure(*fault);
    UpdaterCommandLine line;
    line.request = request;
    return line;
}

UpdaterCommandLine parseUpdaterArguments(QStringList arguments) {
    const bool noWindow = !arguments.isEmpty() && arguments.first() == QLatin1String("--no-window");
    if (noWindow)
        arguments.removeFirst();
    UpdaterCommandLine line = parseUpdaterTokens(arguments);
    // Set on a failed parse too, so the caller knows which way to report the error.
    line.window = !noWindow;
    return line;
}
