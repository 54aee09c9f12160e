/*
 * Refuses XML that is too large or too deeply nested, and tells whether text may stand in XML at
 * all.
 */
#include "app/XmlLimits.h"

#include <QIODevice>
#include <QXmlStreamReader>

namespace XmlLimits {

std::optional<QString> refusal(const QByteArray &bytes, qint64 maxBytes) {
    if (bytes.size() > maxBytes)
        return QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
    // A streaming pass is linear in the depth and stops at the first element too deep.
    QXmlStreamReader xml(bytes);
    // Counts the open elements: <a><b/></a> reaches 2 and returns to 0.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxDepth)
            return QStringLiteral("elements are nested deeper than %1 levels (line %2, column %3)")
                .arg(MaxDepth)
                .arg(xml.lineNumber())
                .arg(xml.columnNumber());
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // Malformed XML also ends the loop and is not refused here.
    return std::nullopt;
}

QByteArray readBounded(QIODevice &device, qint64 maxBytes) {
    // The extra byte lets refusal tell a file over the limit from one exactly at it.
    return device.read(maxBytes + 1);
}

// Rejects control characters other than tab, line feed and carriage return.
bool isXmlText(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace XmlLimits
