#include "base/XmlLimits.h"

#include "base/CqError.h"

#include <QDomDocument>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

namespace XmlLimits {

namespace {

// Where the markup that starts at from ends: after its terminator, or at the end.
qsizetype skipPast(QStringView text, qsizetype from, QStringView terminator) {
    const qsizetype at = text.indexOf(terminator, from);
    return at < 0 ? text.size() : at + terminator.size();
}

// The most attributes a start tag of text carries, counted by the "=" outside
// quoted values; comments, CDATA sections, processing instructions and
// declarations are skipped. Linear, and over-counts rather than under-counts.
// It runs on the text the reader decodes, not on the bytes: in UTF-16 a name
// such as U+4E3E holds the byte of ">", and EBCDIC spells "<" and "=" otherwise.
int widestTag(QStringView text) {
    int widest = 0;
    const qsizetype n = text.size();
    qsizetype i = text.indexOf(u'<');
    while (i >= 0 && i < n) {
        const QStringView rest = text.sliced(i);
        if (rest.startsWith(u"<!--"))
            i = skipPast(text, i + 4, u"-->");
        else if (rest.startsWith(u"<![CDATA["))
            i = skipPast(text, i + 9, u"]]>");
        else if (i + 1 < n && (text[i + 1] == u'?' || text[i + 1] == u'!'))
            i = skipPast(text, i + 2, u">");
        else {
            int count = 0;
            char16_t quote = 0;
            for (++i; i < n && (quote || text[i] != u'>'); ++i) {
                const char16_t c = text[i].unicode();
                if (quote)
                    quote = c == quote ? 0 : quote;
                else if (c == u'"' || c == u'\'')
                    quote = c;
                else if (c == u'=')
                    ++count;
            }
            widest = std::max(widest, count);
        }
        i = i < n ? text.indexOf(u'<', i) : -1;
    }
    return widest;
}

bool isXmlBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Whether the prolog of text holds a document type declaration: blanks,
// byte-order marks, processing instructions and comments are passed over up to
// the first other markup, the declaration or the root.
bool prologDeclaresType(QStringView text) {
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView rest = text.sliced(i);
        if (isXmlBlank(rest.front()) || rest.front() == QChar(0xFEFF))
            ++i;
        else if (rest.startsWith(u"<!--"))
            i = skipPast(text, i + 4, u"-->");
        else if (rest.startsWith(u"<?"))
            i = skipPast(text, i + 2, u"?>");
        else
            return rest.startsWith(u"<!DOCTYPE");
    }
    return false;
}

// The encodings a declaration may name: those Qt decodes itself (UTF-8,
// UTF-16, UTF-32, ISO-8859-1, under the names Qt gives them), which read alike
// on every system. Qt takes any other name ICU knows where it links ICU, and
// none on Windows, where it does not; the system's own page ("Locale") differs
// from one computer to the next.
constexpr auto kReadEncodingsShown = "UTF-8, UTF-16, UTF-32 and ISO-8859-1";

bool isReadEncoding(const QString &name) {
    const auto encoding = QStringConverter::encodingForName(name.toUtf8().constData());
    return encoding && *encoding != QStringConverter::System;
}

// An XML declaration at the start of text: where it ends and the encodings it
// names (the reader switches at each, the last one standing). Nothing when text
// starts with none; broken when the pseudo-attributes cannot be read, which the
// reader refuses as well.
struct Declaration {
    qsizetype end = 0;
    QStringList encodings;
    bool broken = false;
};

std::optional<Declaration> xmlDeclaration(QStringView text) {
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !isXmlBlank(text[5]))
        return std::nullopt;
    Declaration found;
    qsizetype i = 5;
    const auto skipBlanks = [&] {
        while (i < text.size() && isXmlBlank(text[i]))
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (text.sliced(i).startsWith(u"?>")) {
            found.end = i + 2;
            return found;
        }
        const qsizetype nameStart = i;
        while (i < text.size() && !isXmlBlank(text[i]) && text[i] != u'=' && text[i] != u'?')
            ++i;
        const QStringView name = text.sliced(nameStart, i - nameStart);
        skipBlanks();
        if (name.isEmpty() || i >= text.size() || text[i] != u'=')
            break;
        ++i;
        skipBlanks();
        if (i >= text.size() || (text[i] != u'"' && text[i] != u'\''))
            break;
        const qsizetype close = text.indexOf(text[i], i + 1);
        if (close < 0)
            break;
        if (name == u"encoding")
            found.encodings << text.sliced(i + 1, close - i - 1).toString();
        i = close + 1;
    }
    found.broken = true;
    return found;
}

// Bytes as Qt's reader decodes them. It takes a byte-order mark or the encoding
// of a first "<" (UTF-16 or UTF-32), else UTF-8; an XML declaration's encoding,
// looked up by the same name through the same decoder, then decodes the bytes
// anew from their start, the reader going on at the character after the
// declaration. Both readings are kept, so a declaration read one way or the
// other hides nothing.
struct ReaderText {
    QString first;
    std::optional<QString> switched;
    std::optional<QString> foreignEncoding; // named, but not one the program reads
    bool brokenDeclaration = false;
};

ReaderText readerText(const QByteArray &bytes) {
    ReaderText result;
    const QStringConverter::Encoding detected =
        QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    result.first = QStringDecoder(detected)(bytes);
    const auto declaration = xmlDeclaration(result.first);
    if (!declaration)
        return result;
    result.brokenDeclaration = declaration->broken;
    for (const QString &name : declaration->encodings)
        if (!isReadEncoding(name) && !result.foreignEncoding)
            result.foreignEncoding = name;
    if (declaration->broken || declaration->encodings.isEmpty())
        return result;
    QStringDecoder decoder(declaration->encodings.last().toUtf8().constData());
    if (!decoder.isValid())
        return result; // the reader stops there: "Encoding ... is unsupported"
    const QString again = decoder(bytes);
    QString switched = result.first.first(declaration->end);
    switched += QStringView(again).sliced(std::min(declaration->end, again.size()));
    result.switched = std::move(switched);
    return result;
}

bool declaresType(const ReaderText &text) {
    return prologDeclaresType(text.first) || (text.switched && prologDeclaresType(*text.switched));
}

int widestTag(const ReaderText &text) {
    return std::max(widestTag(text.first), text.switched ? widestTag(*text.switched) : 0);
}

// At most a line's worth of a name the file gives, for a message.
QString shownName(const QString &name) {
    constexpr qsizetype kShown = 40;
    return name.size() <= kShown ? name : name.first(kShown) + QStringLiteral("...");
}

} // namespace

bool declaresDocumentType(const QByteArray &bytes) {
    return declaresType(readerText(bytes));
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
    const ReaderText text = readerText(bytes);
    if (text.foreignEncoding)
        return QStringLiteral("the file declares the encoding \"%1\", which this program does not read (it reads %2)")
            .arg(shownName(*text.foreignEncoding), QLatin1String(kReadEncodingsShown));
    if (text.brokenDeclaration)
        return QStringLiteral("the XML declaration at the start of the file cannot be read");
    if (declaresType(text))
        return documentTypeRefusal(QStringLiteral("the file"));
    if (widestTag(text) > MaxAttributes)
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
