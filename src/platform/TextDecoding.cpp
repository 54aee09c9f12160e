/*
 * Turns file bytes into text by trying strict decoding first and a table lookup that accepts every
 * byte last. decodeText() chooses the path from the leading bytes, and decodeStrict() refuses
 * malformed input. Text with a byte-order mark that fails gives nothing, while unmarked text falls
 * back to decodeWindows1252().
 */
#include "platform/TextDecoding.h"

#include <QStringDecoder>

namespace {

// 0x80..0x9F of Windows-1252; the rest of the page equals Latin-1.
constexpr char16_t kHighC1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A high surrogate must be followed by a low one, and a low one preceded by a high one.
bool hasLoneSurrogate(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

std::optional<QString> decodeStrict(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Stateless makes a sequence cut off at the end an error instead of holding it back for a
    // further call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || hasLoneSurrogate(text))
        return std::nullopt;
    return text;
}

} // namespace

QString decodeWindows1252(const QByteArray &bytes) {
    QString text;
    text.resize(bytes.size());
    QChar *out = text.data();
    for (char c : bytes) {
        // A plain char may be signed, which would make 0x80 negative; unsigned, it picks entry 0,
        // U+20AC.
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(kHighC1[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<QString> decodeText(const QByteArray &bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeStrict(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE")) {
        // An odd size leaves half a code unit at the end.
        if (view.size() % 2 != 0)
            return std::nullopt;
        return decodeStrict(QStringConverter::Utf16LE, view.sliced(2));
    }
    if (view.startsWith("\xFE\xFF")) {
        if (view.size() % 2 != 0)
            return std::nullopt;
        return decodeStrict(QStringConverter::Utf16BE, view.sliced(2));
    }
    // UTF-8 must come first, since Windows-1252 never fails. A lone 0xE9 at the end is invalid
    // UTF-8 and so becomes U+00E9 below.
    if (auto utf8 = decodeStrict(QStringConverter::Utf8, view))
        return utf8;
    return decodeWindows1252(bytes);
}
