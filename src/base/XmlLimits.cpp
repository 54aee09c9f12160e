#include "base/XmlLimits.h"

#include "base/CqError.h"

#include <QDomDocument>
#include <QIODevice>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>

namespace XmlLimits {

namespace {

// Where the markup that starts at from ends: after its terminator, or at the end.
qsizetype skipPast(const QByteArray &bytes, qsizetype from, const char *terminator) {
    const qsizetype at = bytes.indexOf(terminator, from);
    return at < 0 ? bytes.size() : at + qsizetype(qstrlen(terminator));
}

// The most attributes a start tag of bytes carries, counted by the "=" outside
// quoted values; comments, CDATA sections, processing instructions and
// declarations are skipped. Linear, and over-counts rather than under-counts.
int widestTag(const QByteArray &bytes) {
    int widest = 0;
    const qsizetype n = bytes.size();
    qsizetype i = bytes.indexOf('<');
    while (i >= 0 && i < n) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(i);
        if (rest.startsWith("<!--"))
            i = skipPast(bytes, i + 4, "-->");
        else if (rest.startsWith("<![CDATA["))
            i = skipPast(bytes, i + 9, "]]>");
        else if (i + 1 < n && (bytes[i + 1] == '?' || bytes[i + 1] == '!'))
            i = skipPast(bytes, i + 2, ">");
        else {
            int count = 0;
            char quote = 0;
            for (++i; i < n && (quote || bytes[i] != '>'); ++i) {
                const char c = bytes[i];
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '=')
                    ++count;
            }
            widest = std::max(widest, count);
        }
        i = i < n ? bytes.indexOf('<', i) : -1;
    }
    return widest;
}

bool isXmlBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether the prolog of text, from the character from on, holds a document type
// declaration: blanks, byte-order marks, processing instructions and comments
// are passed over up to the first other markup, the declaration or the root.
bool prologDeclaresType(QStringView text, qsizetype from) {
    const auto past = [&](QStringView terminator, qsizetype start) {
        const qsizetype at = text.indexOf(terminator, start);
        return at < 0 ? text.size() : at + terminator.size();
    };
    qsizetype i = from;
    while (i < text.size()) {
        const QStringView rest = text.sliced(i);
        if (isXmlBlank(rest.front()) || rest.front() == QChar(0xFEFF))
            ++i;
        else if (rest.startsWith(u"<!--"))
            i = past(u"-->", i + 4);
        else if (rest.startsWith(u"<?"))
            i = past(u"?>", i + 2);
        else
            return rest.startsWith(u"<!DOCTYPE");
    }
    return false;
}

// The encoding an XML declaration at the start of text names, and where the
// declaration ends; nothing without a declaration or an encoding Qt knows.
std::optional<std::pair<QStringConverter::Encoding, qsizetype>> declaredEncoding(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QChar(0xFEFF))
        ++start;
    if (!text.sliced(start).startsWith(u"<?xml"))
        return std::nullopt;
    const qsizetype end = text.indexOf(u"?>", start);
    if (end < 0)
        return std::nullopt;
    const QStringView declaration = text.sliced(start, end - start);
    const qsizetype key = declaration.indexOf(u"encoding");
    if (key < 0)
        return std::nullopt;
    qsizetype open = key + 8;
    while (open < declaration.size() && declaration.at(open) != u'"' && declaration.at(open) != u'\'')
        ++open;
    if (open >= declaration.size())
        return std::nullopt;
    const qsizetype close = declaration.indexOf(declaration.at(open), open + 1);
    if (close < 0)
        return std::nullopt;
    const auto encoding =
        QStringConverter::encodingForName(declaration.sliced(open + 1, close - open - 1).toLatin1().constData());
    if (!encoding)
        return std::nullopt;
    return std::pair{*encoding, end + 2};
}

} // namespace

bool declaresDocumentType(const QByteArray &bytes) {
    // Qt's reader takes a byte-order mark or the encoding of a first "<" (UTF-16
    // or UTF-32), else UTF-8 ...
    const QStringConverter::Encoding detected =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    const QString text = QStringDecoder(detected)(bytes);
    if (prologDeclaresType(text, 0))
        return true;
    // ... and an XML declaration's encoding decodes the bytes anew from their
    // start, the reader going on at the same character.
    const auto declared = declaredEncoding(text);
    if (!declared || declared->first == detected)
        return false;
    const QString again = QStringDecoder(declared->first)(bytes);
    return prologDeclaresType(again, declared->second);
}

QString documentTypeRefusal(const QString &file) {
    return QStringLiteral("%1 contains a document type declaration, which this file never has").arg(file);
}

void refuseDocumentType(const QByteArray &bytes, const QString &file) {
    if (declaresDocumentType(bytes))
        throw CqError(documentTypeRefusal(file));
}

std::optional<QString> refusalBeforeStreaming(const QByteArray &bytes, qint64 maxBytes) {
    if (bytes.size() > maxBytes)
        return QStringLiteral("the file is larger than %1 bytes").arg(maxBytes);
    if (declaresDocumentType(bytes))
        return documentTypeRefusal(QStringLiteral("the file"));
    if (widestTag(bytes) > MaxAttributes)
        return QStringLiteral("an element has more than %1 attributes").arg(MaxAttributes);
    return std::nullopt;
}

std::optional<QString> tooDeep(const QXmlStreamReader &xml, int depth) {
    if (depth <= MaxDepth)
        return std::nullopt;
    return QStringLiteral("elements are nested deeper than %1 levels (line %2, column %3)")
        .arg(MaxDepth)
        .arg(xml.lineNumber())
        .arg(xml.columnNumber());
}

std::optional<QString> refusal(const QByteArray &bytes, qint64 maxBytes) {
    if (auto why = refusalBeforeStreaming(bytes, maxBytes))
        return why;
    // A streaming pass is linear in the depth and stops at the first element too deep.
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            if (auto why = tooDeep(xml, ++depth))
                return why;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return std::nullopt;
}

QByteArray readBounded(QIODevice &device, qint64 maxBytes) {
    return device.read(maxBytes + 1);
}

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

namespace {

QString declarationData(const QXmlStreamReader &xml) {
    QString data = QStringLiteral("version='%1'").arg(xml.documentVersion());
    if (!xml.documentEncoding().isEmpty())
        data += QStringLiteral(" encoding='%1'").arg(xml.documentEncoding());
    if (xml.isStandaloneDocument())
        data += QStringLiteral(" standalone='yes'");
    return data;
}

void appendText(QDomDocument &doc, QDomNode &parent, const QXmlStreamReader &xml) {
    if (xml.isCDATA()) {
        parent.appendChild(doc.createCDATASection(xml.text().toString()));
        return;
    }
    // The reader may hand one run of text over in pieces; the element keeps it as one.
    QDomNode last = parent.lastChild();
    if (last.isText() && !last.isCDATASection())
        last.setNodeValue(last.nodeValue() + xml.text().toString());
    else
        parent.appendChild(doc.createTextNode(xml.text().toString()));
}

void appendElement(QDomDocument &doc, QDomNode &parent, const QXmlStreamReader &xml) {
    QDomElement element = doc.createElement(xml.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : xml.attributes())
        element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    parent = parent.appendChild(element);
}

} // namespace

bool setContentKeepingBlanks(QDomDocument &doc, const QByteArray &bytes, QString *message, int *line, int *column) {
    doc = QDomDocument();
    // An empty document is a null node until it creates its first node; the walk
    // below hangs everything on it, so it must exist first.
    doc.createComment(QString());
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    QDomNode current = doc;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Qt's DOM keeps the declaration as the document's first node.
            if (!xml.documentVersion().isEmpty())
                doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), declarationData(xml)));
            break;
        case QXmlStreamReader::StartElement:
            appendElement(doc, current, xml);
            break;
        case QXmlStreamReader::EndElement:
            current = current.parentNode();
            break;
        case QXmlStreamReader::Characters:
            // Blanks between the top-level nodes are no content of the document.
            if (current.isElement())
                appendText(doc, current, xml);
            break;
        case QXmlStreamReader::Comment:
            current.appendChild(doc.createComment(xml.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            current.appendChild(doc.createProcessingInstruction(xml.processingInstructionTarget().toString(),
                                                                xml.processingInstructionData().toString()));
            break;
        default:
            break;
        }
    }
    if (!xml.hasError() && doc.documentElement().isNull())
        xml.raiseError(QStringLiteral("no root element"));
    if (!xml.hasError())
        return true;
    if (message)
        *message = xml.errorString();
    if (line)
        *line = int(xml.lineNumber());
    if (column)
        *column = int(xml.columnNumber());
    doc = QDomDocument();
    return false;
}

} // namespace XmlLimits
