#include "editors/EditorReader.h"

#include "base/CqError.h"
#include "base/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <vector>

namespace {

using RowSink = std::function<void(int, const QXmlStreamAttributes &)>;

QString shown(const QString &name) {
    return QDir::toNativeSeparators(name);
}

// Rows are held back until the document has proved well-formed to its end.
struct Pending {
    std::vector<bool> sections;
    QList<QPair<int, QXmlStreamAttributes>> rows;
};

// The reader stands on the root element. Sections are the first child element
// of their name; any child element of a section (or of the root, for formats
// without sections) is a row.
void readRoot(const EditorFormat &format, QXmlStreamReader &xml, Pending &pending) {
    const int tables = static_cast<int>(format.tables.size());
    for (int t = 0; t < tables; ++t) {
        if (format.tables[t].section.isEmpty())
            pending.sections[t] = true;
    }
    while (xml.readNextStartElement()) {
        for (int t = 0; t < tables; ++t) {
            if (format.tables[t].section.isEmpty())
                pending.rows.append({t, xml.attributes()});
        }
        int section = -1;
        for (int t = 0; t < tables && section < 0; ++t) {
            const QString &s = format.tables[t].section;
            if (!s.isEmpty() && !pending.sections[t] && xml.name() == s)
                section = t;
        }
        if (section < 0) {
            xml.skipCurrentElement();
            continue;
        }
        pending.sections[section] = true;
        while (xml.readNextStartElement()) {
            pending.rows.append({section, xml.attributes()});
            xml.skipCurrentElement();
        }
    }
}

} // namespace

void walkEditorRows(const EditorFormat &format, const QByteArray &bytes, const QString &nameForMessages,
                    const RowSink &onRow, const std::function<void(int)> &onSection) {
    if (const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes))
        throw CqError(QStringLiteral("%1: %2").arg(shown(nameForMessages), *why));
    QXmlStreamReader xml(bytes);
    Pending pending;
    pending.sections.assign(format.tables.size(), false);
    // The root is the document's first node: a declaration, comment, processing
    // instruction or document type before the first element leaves no root element.
    xml.readNext();
    bool rootFirst = xml.tokenType() == QXmlStreamReader::StartDocument && xml.documentVersion().isEmpty();
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
        const auto token = xml.tokenType();
        if (token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction ||
            token == QXmlStreamReader::DTD)
            rootFirst = false;
    }
    if (rootFirst && xml.tokenType() == QXmlStreamReader::StartElement)
        readRoot(format, xml, pending);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw CqError(QStringLiteral("%1: %2 (line %3, column %4)")
                          .arg(shown(nameForMessages), xml.errorString())
                          .arg(xml.lineNumber())
                          .arg(xml.columnNumber()));
    for (size_t t = 0; t < pending.sections.size(); ++t) {
        if (pending.sections[t] && onSection)
            onSection(static_cast<int>(t));
    }
    for (const auto &[table, row] : pending.rows)
        onRow(table, row);
}

QList<LenientSection> readLenient(const EditorFormat &format, const QByteArray &bytes, const QString &nameForMessages) {
    QList<LenientSection> sections(format.tables.size());
    walkEditorRows(
        format, bytes, nameForMessages,
        [&](int table, const QXmlStreamAttributes &row) {
            AttributeRow values;
            for (const EditorColumn &c : format.tables[table].columns) {
                if (!c.attribute.isEmpty() && row.hasAttribute(c.attribute))
                    values.insert(c.attribute, row.value(c.attribute).toString());
            }
            sections[table].rows.append(values);
        },
        [&](int table) { sections[table].present = true; });
    return sections;
}

QList<LenientSection> readLenientFile(const EditorFormat &format, const QString &path) {
    if (!QFileInfo::exists(path))
        return QList<LenientSection>(format.tables.size());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CqError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown(path), file.errorString()));
    return readLenient(format, XmlLimits::readBounded(file, XmlLimits::MaxEditorFileBytes), path);
}
