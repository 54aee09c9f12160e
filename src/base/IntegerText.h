#pragma once

#include <QStringView>
#include <optional>

// The one way text becomes a signed 32-bit integer: leading spaces, an optional
// sign, then decimal digits or up to eight hexadecimal digits after $, x, X, 0x
// or 0X (a 32-bit pattern), and nothing after the digits. Nothing is returned
// for any other text; callers substitute their own default.
std::optional<qint32> integerText(QStringView text);

// integerText or the caller's default.
inline qint32 integerTextOr(QStringView text, qint32 fallback) {
    return integerText(text).value_or(fallback);
}
