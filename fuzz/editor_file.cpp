// Every table editor's file: the same bytes are read as each registered format.
#include "EditorFileTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const EditorDeclaration *editor : EditorRegistry::all()) {
        if (editor->body == EditorBodyKind::Grid)
            fuzzEditorFile(*editor, bytes);
    }
    return 0;
}
