#include "editors/EditorBody.h"

// No byte-map window is built into this program yet.
EditorBody *createByteMapBody(QWidget *, const EditorDeclaration &, UComon &, Services &) {
    return nullptr;
}
