#pragma once

#include "editors/EditorFormat.h"
#include "editors/EditorTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The tables of one editor together with its file: load fills the grids from a
// file, save writes the used rows back with every cell text unchanged.
class QIODevice;
class QXmlStreamAttributes;
class QXmlStreamReader;

class EditorFile {
public:
    explicit EditorFile(EditorFormat format);
    ~EditorFile();
    EditorFile(const EditorFile &) = delete;
    EditorFile &operator=(const EditorFile &) = delete;

    const EditorFormat &format() const { return m_format; }
    int tableCount() const { return static_cast<int>(m_tables.size()); }
    EditorTable &table(int i) { return *m_tables.at(i); }
    const EditorTable &table(int i) const { return *m_tables.at(i); }

    // Every table back to its initial texts (empty for most columns).
    void clear();
    // Loads the file at path when it exists (a missing file changes nothing).
    // Throws CqError when it cannot be read, is not well-formed, lies beyond the
    // bounds of XmlLimits or a row lacks a required attribute; the rows read up
    // to the failure stay in the tables.
    void load(const QString &path);
    void loadBytes(const QByteArray &bytes, const QString &nameForMessages);

    // The document of the used rows: no declaration, no indentation, UTF-8.
    QByteArray toBytes() const;
    // Replaces the file at path whole; throws CqError when it cannot be written.
    void save(const QString &path) const;
    // The same bytes onto an open device; throws CqError when it takes less than all.
    void save(QIODevice &device, const QString &nameForMessages) const;

private:
    struct Collected;

    EditorFormat m_format;
    std::vector<std::unique_ptr<EditorTable>> m_tables;
};

// Reads an attribute of a row that must hold an integer text; throws CqError
// naming the file, the row and the attribute when it is absent or not an integer text.
qint32 integerAttribute(const QXmlStreamAttributes &row, const QString &attribute, int rowNumber,
                        const QString &nameForMessages);

// A file that a window could not read completely is not overwritten unseen: before
// the first save over it, the window keeps it beside itself under this name.
QString unreadableName(const QString &path);
// Copies the file at path to unreadableName(path), replacing an older copy;
// throws CqError when it cannot, so that the save does not go ahead.
void keepUnreadable(const QString &path);
// What the load error adds for the existing files among paths that a save would
// keep (empty when there are none).
QString unreadableNote(const QStringList &paths);
