#pragma once

#include "editors/EditorFormat.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QXmlStreamAttributes;

// Walks the rows of an editor file of a format: for every row element of a
// table's section (or directly under the root), in document order, calls onRow
// with the table's index and the row's attributes, for the first rows up to
// the table's size (TableDefinition::rows) only. Throws CqError when the bytes
// declare a document type, lie beyond the bounds of XmlLimits or are not
// well-formed; rows are reported only after the whole document proved well-formed.
// onSection (when given) is called once for every table the file holds, before its rows.
// Gives the number of rows of each table in the file, those beyond its size included.
std::vector<qsizetype> walkEditorRows(const EditorFormat &format, const QByteArray &bytes,
                                      const QString &nameForMessages,
                                      const std::function<void(int table, const QXmlStreamAttributes &row)> &onRow,
                                      const std::function<void(int table)> &onSection = {});

// One row read leniently: the declared attributes that the row has.
using AttributeRow = QHash<QString, QString>;

struct LenientSection {
    bool present = false;     // the file has the section (always, for rows under the root)
    QList<AttributeRow> rows; // the first rows, up to the table's size: what its window shows
};

// The file's tables as attribute maps, for code that reads another editor's
// file: nothing is thrown for a missing attribute. Throws CqError like walkEditorRows.
QList<LenientSection> readLenient(const EditorFormat &format, const QByteArray &bytes, const QString &nameForMessages);
// The same from a file; no file gives every section absent. Throws CqError when
// it exists but cannot be read.
QList<LenientSection> readLenientFile(const EditorFormat &format, const QString &path);
