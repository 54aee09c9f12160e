#pragma once

#include "FuzzCheck.h"
#include "base/CqError.h"
#include "editors/EditorDeclaration.h"
#include "editors/EditorFile.h"
#include "editors/EditorRegistry.h"

#include <cstdint>
#include <map>
#include <memory>

// An editor file loaded as its window loads it, its rows validated with the
// default data-area sizes, and saved; what is saved must load back without
// error to the same cell texts and save the same again. A save may refuse
// (with a message) what its reader would refuse; nothing else is exempt.
inline void fuzzEditorFile(const EditorDeclaration &editor, const QByteArray &bytes) {
    const QString name = editor.fileName;
    // The window keeps its tables for the whole run and resets them before a
    // load, so the fuzzer does the same (and saves building thousands of cells a run).
    static std::map<const EditorDeclaration *, std::pair<std::unique_ptr<EditorFile>, std::unique_ptr<EditorFile>>>
        files;
    auto &slot = files[&editor];
    if (!slot.first) {
        slot.first = std::make_unique<EditorFile>(editor.format);
        slot.second = std::make_unique<EditorFile>(editor.format);
    }
    EditorFile &file = *slot.first;
    EditorFile &again = *slot.second;
    QList<qint32> sizes;
    for (const DataArea &a : editor.dataAreas)
        sizes.append(a.fallback);
    resetEditor(editor, file, sizes);
    try {
        file.loadBytes(bytes, name);
    } catch (const CqError &e) {
        // The general error display shows this text; it must say something.
        FUZZ_CHECK(!e.message().isEmpty());
    }
    validateEditor(editor, file, sizes);

    QByteArray saved;
    try {
        saved = file.toBytes();
    } catch (const CqError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return;
    }
    resetEditor(editor, again, sizes);
    try {
        again.loadBytes(saved, name);
    } catch (const CqError &e) {
        std::fprintf(stderr, "a saved %s does not load: %s\n", qPrintable(name), e.what());
        std::abort();
    }
    for (int t = 0; t < file.tableCount(); ++t) {
        const EditorTable &before = file.table(t);
        const EditorTable &after = again.table(t);
        FUZZ_CHECK(after.usedRows() == before.usedRows());
        for (int r = 1; r <= before.usedRows(); ++r) {
            for (int c = 1; c < before.gridColumns(); ++c) {
                if (!before.definition().columns.at(c - 1).attribute.isEmpty())
                    FUZZ_CHECK(after.cell(c, r) == before.cell(c, r));
            }
        }
    }
    FUZZ_CHECK(again.toBytes() == saved);
}

inline void fuzzEditorFile(const char *windowClass, const uint8_t *data, size_t size) {
    const EditorDeclaration *editor = EditorRegistry::find(QLatin1String(windowClass));
    FUZZ_CHECK(editor != nullptr);
    fuzzEditorFile(*editor, QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
}
