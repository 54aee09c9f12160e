#pragma once

#include "editors/EditorDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one list of the program's table editors, as declared in src/editors.
namespace EditorRegistry {

// Every editor in the start-up creation order. The declarations live as long
// as the program, so callers may keep their addresses.
const QList<const EditorDeclaration *> &all();
// The declaration of a window class; nullptr when there is none.
const EditorDeclaration *find(const QString &windowClass);

} // namespace EditorRegistry
