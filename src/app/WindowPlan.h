#pragma once

#include "app/TWindows.h"
#include "base/Services.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

struct EditorDeclaration;
struct ExportRow;
class UComon;

// The program's windows and how the main window reaches them. The table
// editors come from the editor registry in its order; this plan places the
// fixed windows among them, so adding an editor changes nothing here.
namespace WindowPlan {

// A window that is not a table editor.
struct FixedWindow {
    const char *windowClass;
    // Builds the window as a child of the main window and files it in
    // TWindows; null for the main window, which is built first.
    QWidget *(*create)(UComon &state, Services &services, TWindows &windows);
    // Created right after this editor's window; null: before every editor.
    const char *after;
    // Change_Language re-applies its texts: the main window first (rank 1),
    // then the fixed windows by rank; 0 when it does not. The table editors
    // follow their declarations instead.
    int relabelRank;
    void (*relabel)(TWindows &windows);
};
const std::array<FixedWindow, 8> &fixedWindows();

// Every window's class in start-up creation order.
QStringList creationOrder();
// The fixed window of a class; nullptr for an editor.
const FixedWindow *fixedWindow(const QString &windowClass);

// The windows Change_Language relabels, in its order: the main window and the
// other fixed windows, then the editors that say so, in creation order.
QStringList relabelOrder();
// Re-applies the texts of a fixed window of relabelOrder().
void relabel(const QString &windowClass, TWindows &windows);

// A hidden button resolved: it opens an editor or runs an export.
struct HiddenButton {
    QString objectName;
    int caption = -1;
    int hint = -1;
    const EditorDeclaration *editor = nullptr;
    const ExportRow *writer = nullptr;
};
// The hidden buttons of the layout table (HiddenButtons.h) that this program
// builds, in that order.
const QList<HiddenButton> &hiddenButtons();

} // namespace WindowPlan
