/*
 * Parses text into a signed 32-bit integer without ever throwing. integerText strips spaces and
 * the sign, then hands the rest to hexDigits or decimalDigits, depending on the prefix. Either one
 * refuses empty digits, a foreign character or a value out of range.
 */
#include "base/IntegerText.h"

#include <QString>
#include <limits>

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of text, or 0.
qsizetype hexPrefix(QStringView text) {
    if (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))
        return 2;
    if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1Char('x')) || text.startsWith(QLatin1Char('X')))
        return 1;
    return 0;
}

std::optional<quint32> hexDigits(QStringView digits) {
    // Eight digits fill 32 bits, so the shift below never loses one. A bare prefix such as 0x ends
    // here as empty.
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 value = 0;
    for (QChar c : digits) {
        const int v = hexValue(c);
        if (v < 0)
            return std::nullopt;
        value = (value << 4) | quint32(v);
    }
    return value;
}

std::optional<qint64> decimalDigits(QStringView digits, bool negative) {
    if (digits.isEmpty())
        return std::nullopt;
    // The negative range reaches one further: -2147483648 is accepted, 2147483648 is not.
    const qint64 limit = negative ? qint64(std::numeric_limits<qint32>::max()) + 1 : std::numeric_limits<qint32>::max();
    qint64 value = 0;
    for (QChar c : digits) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit)
            return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<qint32> integerText(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const QStringView rest = text.sliced(i);
    if (const qsizetype prefix = hexPrefix(rest)) {
        const auto pattern = hexDigits(rest.sliced(prefix));
        if (!pattern)
            return std::nullopt;
        // The digits are a bit pattern: $FFFFFFFF gives -1, and so does -$1.
        const auto value = static_cast<qint32>(*pattern);
        // Negating the pattern wraps like the 32-bit machine arithmetic it models.
        return negative ? static_cast<qint32>(0u - *pattern) : value;
    }
    const auto value = decimalDigits(rest, negative);
    if (!value)
        return std::nullopt;
    return static_cast<qint32>(*value);
}
