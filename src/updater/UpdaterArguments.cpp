/*
 * Turns the argument list into either a request or an error text. parseUpdaterArguments() takes
 * off a leading --no-window and hands the rest to parseUpdaterTokens(), which checks the tokens
 * from left to right and stops at the first bad one. The image paths are taken as given and not
 * looked up here.
 */
#include "updater/UpdaterArguments.h"

#include "platform/IcmpPinger.h"

#include <QtEndian>

namespace {

constexpr int Token_Count = 8;
// Enough for 65535, and it keeps the value built in decimal() at 99999 or less, far from
// overflowing an int.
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

// The same rule as the echo test's, so an address that passed it is taken here.
std::optional<quint32> address(const QString &text) {
    const std::optional<quint32> networkOrder = IcmpPinger::parseAddress(text);
    if (!networkOrder)
        return std::nullopt;
    return qFromBigEndian(*networkOrder);
}

UpdaterCommandLine failure(const QString &error) {
    UpdaterCommandLine line;
    line.error = QStringLiteral("bad command line: ") + error;
    return line;
}

} // namespace

QString stepWord(UpdateStep step) {
    static const char *const words[Update_Step_Count] = {"FW", "FR", "PW", "PR"};
    return QLatin1String(words[size_t(step)]);
}

UpdaterCommandLine parseUpdaterTokens(const QStringList &tokens) {
    if (tokens.size() != Token_Count)
        return failure(QStringLiteral("expected %1 arguments, got %2").arg(Token_Count).arg(tokens.size()));
    UpdaterRequest request;
    const std::optional<quint32> ip = address(tokens[0]);
    if (!ip)
        return failure(QStringLiteral("\"%1\" is not an address of four numbers 0-255").arg(tokens[0]));
    request.address = *ip;
    const std::optional<int> port = decimal(tokens[1]);
    if (!port || *port < 1 || *port > 65535)
        return failure(QStringLiteral("\"%1\" is not a port 1-65535").arg(tokens[1]));
    request.port = quint16(*port);
    for (int i = 0; i < Update_Step_Count; ++i) {
        const QString word = stepWord(UpdateStep(i));
        const QString &token = tokens[2 + i];
        // Each word is valid only in its own place and in capitals: FR in the first of the four
        // places is refused, and so is "no".
        if (token != word && token != QLatin1String("NO"))
            return failure(QStringLiteral("\"%1\" must be %2 or NO").arg(token, word));
        request.steps[size_t(i)] = token == word;
    }
    request.firmwareImage = tokens[6];
    request.configurationImage = tokens[7];
    UpdaterCommandLine line;
    line.request = request;
    return line;
}

UpdaterCommandLine parseUpdaterArguments(QStringList arguments) {
    const bool noWindow = !arguments.isEmpty() && arguments.first() == QLatin1String("--no-window");
    if (noWindow)
        arguments.removeFirst();
    UpdaterCommandLine line = parseUpdaterTokens(arguments);
    // Set after a failed parse too, so the choice of window is known even when there is no
    // request.
    line.window = !noWindow;
    return line;
}
