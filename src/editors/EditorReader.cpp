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
// A table keeps no more rows than it has: the rest are only counted, so memory
// stays bounded by the tables' sizes whatever the file holds.
struct Pending {
    std::vector<bool> sections;
    std::vector<qsizetype> counts; // rows of each table in the file
    QList<QPair<int, QXmlStreamAttributes>> rows;

    void add(const EditorFormat &format, int table, const QXmlStreamReader &xml) {
        if (counts[table]++ < format.tables[table].rows)
            rows.append({table, xml.attributes()});
    }
};

// One start element at depth (the root is 1). Sections are the first child
// element of the root with their name; any child element of a section (or of
// the root, for formats without sections) is a row. section is the table whose
// section the reader is in, or -1.
void onElement(const EditorFormat &format, const QXmlStreamReader &xml, int depth, int &section, Pending &pending) {
    const int tables = static_cast<int>(format.tables.size());
    if (depth == 1) {
        // Tables without a section are rows of the root, present with it.
        for (int t = 0; t < tables; ++t) {
            if (format.tables[t].section.isEmpty())
                pending.sections[t] = true;
        }
        return;
    }
    if (depth == 3 && section >= 0) {
        pending.add(format, section, xml);
        return;
    }
    if (depth != 2)
        return;
    for (int t = 0; t < tables; ++t) {
        if (format.tables[t].section.isEmpty())
            pending.add(format, t, xml);
    }
    for (int t = 0; t < tables && section < 0; ++t) {
        const QString &s = format.tables[t].section;
        if (!s.isEmpty() && !pending.sections[t] && xml.name() == s)
            section = t;
    }
    if (section >= 0)
        pending.sections[section] = true;
}

} // namespace

std::vector<qsizetype> walkEditorRows(const EditorFormat &format, const QByteArray &bytes,
                                      const QString &nameForMessages, const RowSink &onRow,
                                      const std::function<void(int)> &onSection) {
    const auto refuse = [&](const QString &why) {
        throw CqError(QStringLiteral("%1: %2").arg(shown(nameForMessages), why));
    };
    XmlLimits::refuseDocumentType(bytes, shown(nameForMessages));
    if (const auto why = XmlLimits::refusalBeforeStreaming(bytes, XmlLimits::MaxEditorFileBytes))
        refuse(*why);
    // One pass: the depth bound is checked as the rows are read.
    QXmlStreamReader xml(bytes);
    Pending pending;
    pending.sections.assign(format.tables.size(), false);
    pending.counts.assign(format.tables.size(), 0);
    // The root is the document's first node: a declaration, comment, processing
    // instruction or document type before the first element leaves no root element.
    xml.readNext();
    bool rootFirst = xml.tokenType() == QXmlStreamReader::StartDocument && xml.documentVersion().isEmpty();
    bool inRoot = false; // the first element has started
    int depth = 0;
    int section = -1;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (const auto why = XmlLimits::tooDeep(xml, ++depth))
                refuse(*why);
            inRoot = true;
            if (rootFirst)
                onElement(format, xml, depth, section, pending);
            break;
        case QXmlStreamReader::EndElement:
            if (depth-- == 2)
                section = -1;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::DTD:
            if (!inRoot)
                rootFirst = false;
            break;
        default:
            break;
        }
    }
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
    return pending.counts;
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
