/*
 * Moves the tables of one editor between memory and their XML file. Loading collects the rows
 * apart from the tables and hands them over only once the whole document has been walked, so a
 * document refused on the way leaves the tables untouched. Saving builds the complete document in
 * memory before anything is written. The helpers at the end keep a copy of a file that could not
 * be read completely, and have to run before the save that replaces it.
 */
#include "editors/EditorFile.h"

#include "editors/EditorReader.h"

#include "base/CqError.h"
#include "base/IntegerText.h"
#include "base/ReadBack.h"
#include "base/SaveFile.h"
#include "base/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

QString shown(const QString &name) {
    return QDir::toNativeSeparators(name);
}

// Appends the cells of the row element the reader stands on, in column order.
// An absent required attribute sets missing and ends the row.
void readRow(const QXmlStreamAttributes &attributes, int number, const TableDefinition &def, const QString &name,
             QStringList &row, std::optional<QString> &missing) {
    for (const EditorColumn &c : def.columns) {
        if (c.attribute.isEmpty()) {
            // A column without an attribute still takes a cell; otherwise the later texts of the
            // row would shift one column to the left.
            row.append(QString());
        } else if (attributes.hasAttribute(c.attribute) &&
                   !(c.emptyIsAbsent && attributes.value(c.attribute).isEmpty())) {
            // An empty value gets here only when emptyIsAbsent is off; with it on, the column
            // falls through to absentText or to the missing error.
            row.append(attributes.value(c.attribute).toString());
        } else if (c.optional) {
            row.append(c.absentText);
        } else {
            const QString where = def.section.isEmpty() ? QString() : QStringLiteral(" of \"%1\"").arg(def.section);
            missing = QStringLiteral("%1: row %2%3 has no attribute \"%4\"")
                          .arg(shown(name))
                          .arg(number)
                          .arg(where, c.attribute);
            // The row stays short: the cells before the absent attribute are kept and still reach
            // the table.
            return;
        }
    }
}

} // namespace

// What a load collects before any table is touched: the file must prove
// well-formed to its end first.
struct EditorFile::Collected {
    // An empty list differs from nothing: it replaces the table's rows with none, while nothing
    // leaves the table alone.
    std::vector<std::optional<QList<QStringList>>> rows; // per table; nothing = not in the file
    std::optional<QString> missing;                      // the first absent required attribute

    void addRow(int table, const TableDefinition &def, const QXmlStreamAttributes &attributes, const QString &name) {
        // Needs the table's list to exist already; the second callback of loadBytes creates it.
        QList<QStringList> &list = *rows[table];
        // After the first missing attribute no more rows are taken, though the walk goes on. Rows
        // beyond the table's capacity are dropped unread: with rows at 512, the 513th is ignored
        // and cannot raise a missing attribute.
        if (missing || list.size() >= def.rows)
            return;
        list.append(QStringList());
        // The row is appended before this call, so the size is its number counted from 1.
        readRow(attributes, static_cast<int>(list.size()), def, name, list.last(), missing);
    }
};

EditorFile::EditorFile(EditorFormat format) : m_format(std::move(format)) {
    for (const TableDefinition &def : m_format.tables)
        m_tables.push_back(std::make_unique<EditorTable>(def));
}

EditorFile::~EditorFile() = default;

void EditorFile::clear() {
    for (auto &t : m_tables)
        t->resetToInitial();
}

void EditorFile::load(const QString &path) {
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CqError(QStringLiteral("Cannot read the file \"%1\": %2").arg(shown(path), file.errorString()));
    loadBytes(XmlLimits::readBounded(file, XmlLimits::MaxEditorFileBytes), path);
}

void EditorFile::loadBytes(const QByteArray &bytes, const QString &nameForMessages) {
    Collected found;
    found.rows.resize(m_tables.size());
    walkEditorRows(
        m_format, bytes, nameForMessages,
        [&](int table, const QXmlStreamAttributes &row) {
            found.addRow(table, m_tables[table]->definition(), row, nameForMessages);
        },
        [&](int table) { found.rows[table].emplace(); });
    // Reached only if the walk did not throw. The rows go in before the missing attribute is
    // reported, so the user keeps what was read up to it.
    for (size_t t = 0; t < m_tables.size(); ++t) {
        if (found.rows[t])
            m_tables[t]->setAllRows(*found.rows[t]);
    }
    if (found.missing)
        throw CqError(*found.missing);
}

QByteArray EditorFile::toBytes() const {
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(false);
    w.writeStartElement(m_format.root);
    for (const auto &t : m_tables) {
        const TableDefinition &def = t->definition();
        if (!def.section.isEmpty())
            w.writeStartElement(def.section);
        // Rows after the last used one are not written; an unused row before it is, which keeps
        // the later rows at their numbers.
        const int used = t->usedRows();
        for (int r = 1; r <= used; ++r) {
            w.writeStartElement(def.rowElement);
            // Grid column 0 has no column definition, so grid column 1 belongs to columns[0], and
            // so on.
            for (int c = 1; c < t->gridColumns(); ++c) {
                if (!def.columns.at(c - 1).attribute.isEmpty())
                    w.writeAttribute(def.columns.at(c - 1).attribute, t->cell(c, r));
            }
            w.writeEndElement();
        }
        if (!def.section.isEmpty())
            w.writeEndElement();
    }
    w.writeEndElement();
    // Written after the root has been closed, which places the comment beside the root and not
    // inside it.
    if (!m_format.versionComment.isEmpty())
        w.writeComment(m_format.versionComment);
    if (w.hasError())
        throw CqError(QStringLiteral("Cannot build the document \"%1\"").arg(m_format.root));
    // Uses the same size limit as load, so that a document too large to be loaded again is refused
    // here, before a file is touched.
    return readableOrThrow(bytes, XmlLimits::MaxEditorFileBytes, QStringLiteral("\"%1\"").arg(m_format.root));
}

void EditorFile::save(const QString &path) const {
    // toBytes runs first; if it throws, the file at path is still the old one.
    writeFileAtomically(path, toBytes());
}

void EditorFile::save(QIODevice &device, const QString &nameForMessages) const {
    writeAll(device, toBytes(), nameForMessages);
}

qint32 integerAttribute(const QXmlStreamAttributes &row, const QString &attribute, int rowNumber,
                        const QString &nameForMessages) {
    // An absent attribute and a text that is no integer both end as an empty value and share one
    // error.
    const std::optional<qint32> value =
        row.hasAttribute(attribute) ? integerText(row.value(attribute)) : std::optional<qint32>();
    if (!value)
        throw CqError(QStringLiteral("%1: the attribute \"%2\" of row %3 is missing or not a number")
                          .arg(shown(nameForMessages), attribute)
                          .arg(rowNumber));
    return *value;
}

QString unreadableName(const QString &path) {
    return path + QStringLiteral(".unreadable");
}

void keepUnreadable(const QString &path) {
    const QString kept = unreadableName(path);
    // QFile::copy does not overwrite, so an older copy has to go first.
    if (QFileInfo::exists(kept) && !QFile::remove(kept))
        throw CqError(QStringLiteral("Nothing was saved: the older copy \"%1\" cannot be replaced").arg(shown(kept)));
    // A copy and not a rename: the file remains under its own name if the save that follows fails.
    if (!QFile::copy(path, kept))
        throw CqError(QStringLiteral("Nothing was saved: the file \"%1\" cannot be kept as \"%2\"")
                          .arg(shown(path), shown(kept)));
}

QString unreadableNote(const QStringList &paths) {
    QString note;
    for (const QString &path : paths) {
        if (QFileInfo::exists(path))
            note += QStringLiteral("\nOK keeps the present \"%1\" as \"%2\" before saving over it.")
                        .arg(QFileInfo(path).fileName(), QFileInfo(unreadableName(path)).fileName());
    }
    return note;
}
