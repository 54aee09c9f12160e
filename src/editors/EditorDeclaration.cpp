#include "editors/EditorDeclaration.h"

std::optional<RowFailure> validateEditor(const EditorDeclaration &declaration, const EditorFile &file,
                                         const QList<qint32> &sizes) {
    if (!declaration.rules)
        return std::nullopt;
    const QList<TableRules> rules = declaration.rules(file.format(), sizes);
    for (int t = 0; t < file.tableCount() && t < rules.size(); ++t) {
        if (std::optional<RowFailure> f = validateRows(file.table(t), rules.at(t))) {
            f->table = t;
            return f;
        }
    }
    return std::nullopt;
}

void resetEditor(const EditorDeclaration &declaration, EditorFile &file, const QList<qint32> &sizes) {
    file.clear();
    if (declaration.prepare)
        declaration.prepare(file, sizes);
}
