// Every table editor's file: the same bytes are read as each registered format
// they could fill. The reader takes a table's rows from the root's child element
// named as its section (a table without a section from the root's children
// themselves), whatever the root is called; an editor whose sections the
// document does not hold loads no rows, so for it the bytes take the same path
// as for any other such editor, and one of those, picked by the input's size,
// stands for all of them.
#include "EditorFileTarget.h"

#include <QSet>
#include <QXmlStreamReader>

namespace {

// The names of the root's child elements; nothing when the document is not
// well-formed (no editor then loads a row from it).
std::optional<QSet<QString>> childNames(const QByteArray &bytes) {
    QSet<QString> names;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth == 2)
            names.insert(xml.name().toString());
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    if (xml.hasError())
        return std::nullopt;
    return names;
}

bool mayFill(const EditorDeclaration &editor, const QSet<QString> &names) {
    for (const TableDefinition &table : editor.format.tables) {
        if (table.section.isEmpty() ? !names.isEmpty() : names.contains(table.section))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QList<const EditorDeclaration *> grids = [] {
        QList<const EditorDeclaration *> list;
        for (const EditorDeclaration *editor : EditorRegistry::all()) {
            if (editor->body == EditorBodyKind::Grid)
                list.append(editor);
        }
        return list;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QSet<QString>> names = childNames(bytes);
    const qsizetype standIn = qsizetype(size % size_t(grids.size()));
    for (qsizetype i = 0; i < grids.size(); ++i) {
        if (i == standIn || (names && mayFill(*grids[i], *names)))
            fuzzEditorFile(*grids[i], bytes);
    }
    return 0;
}
