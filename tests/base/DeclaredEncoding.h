#pragma once

// Documents whose XML declaration names an encoding, built as the reader reads
// them: the declaration in ASCII, then the text in the named encoding from the
// character the reader goes on at once it has decoded the bytes anew.
#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <optional>

inline QByteArray declarationNaming(const QByteArray &encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

// The declaration naming encoding, then text in it; nothing when this
// system's Qt cannot write text so. Blanks after the declaration make its
// characters in the new decoding as many as in the first (UTF-16 reads its
// bytes in pairs); blanks inside it, the count even where the new decoding
// makes two characters of every unit it cannot read (UTF-32).
inline std::optional<QByteArray> declaredIn(const QByteArray &encoding, const QString &text) {
    QStringEncoder encoder(encoding.constData());
    if (!encoder.isValid() || !QStringDecoder(encoding.constData()).isValid())
        return std::nullopt;
    const QByteArray body = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    for (qsizetype inner = 0; inner < 4; ++inner) {
        QByteArray head = declarationNaming(encoding);
        head.insert(head.size() - 2, QByteArray(inner, ' '));
        for (qsizetype pad = 0; pad <= 4 * head.size(); ++pad) {
            const QByteArray bytes = head + QByteArray(pad, ' ') + body;
            const QString seen = QStringDecoder(encoding.constData())(bytes);
            if (seen.size() > head.size() && QStringView(seen).sliced(head.size()) == text)
                return bytes;
        }
    }
    return std::nullopt;
}

// Whether Qt's reader meets a document type declaration in bytes: a case must
// be a real declaration to the reader, not only to the scan.
inline bool readerSeesDocumentType(const QByteArray &bytes) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            return true;
    }
    return false;
}
