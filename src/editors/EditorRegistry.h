#pragma once

#include "editors/EditorDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one list of the program's table editors, as declared in src/editors.
namespace EditorRegistry {

// Every editor, built or not, in the start-up creation order.
const QList<EditorDeclaration> &all();
// The built editors only, in creation order.
QList<const EditorDeclaration *> built();
// The declaration of a window class; nullptr when there is none or it is not built.
const EditorDeclaration *find(const QString &windowClass);

} // namespace EditorRegistry
