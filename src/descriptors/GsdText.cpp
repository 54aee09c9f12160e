/*
 * Encodes text lines one UTF-16 unit at a time into single bytes, looking up the range 0x80..0x9F
 * in a table, and closes each line with CR LF.
 */
#include "descriptors/GsdText.h"

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; 0 where the code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char byteOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // The position in the table gives the byte: U+20AC sits at index 0 and becomes 0x80, U+0178 at
    // index 31 becomes 0x9F.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == u)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray gsdTextBytes(const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines) {
        for (QChar c : line)
            bytes.append(byteOf(c));
        bytes.append("\r\n");
    }
    return bytes;
}
