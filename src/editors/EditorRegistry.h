#pragma once

#include "editors/EditorDeclaration.h"

#include <QList>
#include <QString>
#include <QStringList>

// The one list of the program's table editors and how the main window reaches them.
namespace EditorRegistry {

// Every editor, built or not, in the start-up creation order.
const QList<EditorDeclaration> &all();
// The built editors only, in creation order.
QList<const EditorDeclaration *> built();
// The declaration of a window class; nullptr when there is none or it is not built.
const EditorDeclaration *find(const QString &windowClass);

// The 24 windows of the program (class names) in creation order.
const QStringList &windowOrder();
// The windows whose texts Change_Language re-applies, in its order.
const QStringList &relabelOrder();

// A hidden button of the main window: it opens an editor or runs a writer.
struct HiddenButton {
    QString objectName;
    int caption = -1;
    int hint = -1;
    QString window; // editor window class; empty for a writer
    QString writer; // "EDS" or "GSD"; empty for an editor
};
// The 17 hidden buttons in the order Btn_Click tests them.
const QList<HiddenButton> &hiddenButtons();

} // namespace EditorRegistry
