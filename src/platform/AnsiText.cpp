/*
 * Turns Unicode text into Windows-1252 bytes, and lists of lines into CR LF text. The encoder gets
 * its table for 0x80 to 0x9F by decoding those bytes, so both directions follow one mapping.
 */
#include "platform/AnsiText.h"

#include "platform/TextDecoding.h"

namespace {

// The byte of a character outside ASCII and Latin-1's upper half, or '?'.
char highByte(QChar c, const QString &high) {
    const qsizetype i = high.indexOf(c);
    return i < 0 ? '?' : static_cast<char>(0x80 + i);
}

} // namespace

QByteArray encodeWindows1252(const QString &text) {
    QByteArray high80;
    for (int b = 0x80; b < 0xA0; ++b)
        high80.append(static_cast<char>(b));
    const QString high = decodeWindows1252(high80);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A character beyond the BMP is one '?', not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        // These ranges have the same numbers in both encodings. The euro sign, U+20AC, goes to
        // highByte(), found at index 0 and written as 0x80.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(static_cast<char>(u));
        else
            bytes.append(highByte(c, high));
    }
    return bytes;
}

QString crlfText(const QStringList &lines) {
    const QString crlf = QStringLiteral("\r\n");
    // An empty list still gives one CR LF.
    return lines.join(crlf) + crlf;
}

QByteArray windows1252Lines(const QStringList &lines) {
    return encodeWindows1252(crlfText(lines));
}
