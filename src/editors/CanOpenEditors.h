#pragma once

#include "editors/EditorFile.h"

#include <QString>

// The shared handler of the restart window's Select All and Clear All buttons:
// sender is the objectName of the button pressed. "Btn_SelectAll" ticks every
// node, "Btn_ClearAll" clears every node; the grid only, nothing is saved.
void Select_Clear_All_Click(EditorFile &file, const QString &sender);
