// The bounds every XML reader applies before parsing: what they let through,
// Qt's reader must read within them. The scan decodes as the reader does, so
// no encoding may hide a document type, a wide element or a deep nesting.
#include "FuzzCheck.h"
#include "base/XmlLimits.h"

#include <QXmlStreamReader>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const bool declares = XmlLimits::declaresDocumentType(bytes);
    if (XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes))
        return 0;
    FUZZ_CHECK(!declares);
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        FUZZ_CHECK(token != QXmlStreamReader::DTD);
        if (token == QXmlStreamReader::StartElement) {
            FUZZ_CHECK(++depth <= XmlLimits::MaxDepth);
            FUZZ_CHECK(xml.attributes().size() <= XmlLimits::MaxAttributes);
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return 0;
}
