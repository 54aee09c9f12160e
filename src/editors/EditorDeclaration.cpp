/*
 * Works out an editor's frame texts, and resets and validates its tables as its declaration says.
 * checkEditorFile runs the whole sequence without a window: sizes, reset, load, rules, message.
 * The sizes come first because both prepare and the rules take them, and the reset comes before
 * the load because it would wipe the loaded rows.
 */
#include "editors/EditorDeclaration.h"

#include "base/UComon.h"
#include "editors/ByteMap.h"
#include "editors/DataAreas.h"
#include "editors/RawCan.h"

#include <QDir>

QString EditorDeclaration::path(const UComon &state) const {
    return QDir(state.Folder_Project).filePath(fileName);
}

// The offsets are fixed, so the tabs sit at block + 6 and block + 7 even without row buttons.
// blockTexts(1400) gives 1400 to 1403 and leaves both row buttons at -1.
EditorFrameTexts blockTexts(int block, bool rowButtons, bool tabs, int deleteConfirm) {
    EditorFrameTexts t;
    t.caption = block;
    t.description = block + 1;
    t.ok = block + 2;
    t.cancel = block + 3;
    if (rowButtons) {
        t.deleteRow = block + 4;
        t.insertRow = block + 5;
    }
    if (tabs)
        t.tabs = {block + 6, block + 7};
    t.deleteConfirm = deleteConfirm;
    return t;
}

std::optional<RowFailure> validateEditor(const EditorDeclaration &declaration, const EditorFile &file,
                                         const QList<qint32> &sizes) {
    if (!declaration.rules)
        return std::nullopt;
    return validateTables(file, declaration.rules(file.format(), sizes));
}

std::optional<QString> checkEditorFile(const EditorDeclaration &declaration, const QString &folder,
                                       const QStringList &texts) {
    // A byte map is checked with its frame file, as its window's OK does.
    if (declaration.body == EditorBodyKind::ByteMap)
        return checkByteMapFolder(RawCan::byteMapDirection(declaration), folder, texts);
    const QDir dir(folder);
    // An editor that takes no size from ParGen.xml does not read it, so a broken one does not stop it.
    const QList<qint32> sizes =
        declaration.readsParGen() ? readDataAreaSizes(dir.filePath(QStringLiteral("ParGen.xml")), declaration.dataAreas)
                                  : QList<qint32>();
    EditorFile file(declaration.format);
    // A missing file leaves the rows as the reset made them, and the rules then run over those.
    resetEditor(declaration, file, sizes);
    file.load(dir.filePath(declaration.fileName));
    if (const auto failure = validateEditor(declaration, file, sizes))
        return failureText(texts, *failure);
    return std::nullopt;
}

// Tables and rules pair up by index, and a table without an entry in rules goes unchecked.
// validateRows sees a single table, so the table's index is filled in here.
std::optional<RowFailure> validateTables(const EditorFile &file, const QList<TableRules> &rules) {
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
    prepareEditor(declaration, file, sizes);
}

void prepareEditor(const EditorDeclaration &declaration, EditorFile &file, const QList<qint32> &sizes) {
    if (declaration.prepare)
        declaration.prepare(file, sizes);
}
