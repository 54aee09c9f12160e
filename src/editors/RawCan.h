#pragma once

#include "editors/CanDirection.h"
#include "editors/EditorFormat.h"
#include "editors/TableChecks.h"

struct EditorDeclaration;

// The raw CAN frame lists: what the frame-list editors declare and what the
// byte maps read back from their files.
namespace RawCan {

// The frame-list file: root, comment, one section of rows.
EditorFormat frameFormat(Direction direction);
// The checks of a frame list, in the order the editor runs them.
TableRules frameRules(Direction direction, const EditorFormat &format);

// Which byte map a byte-map editor edits.
Direction byteMapDirection(const EditorDeclaration &declaration);

} // namespace RawCan
