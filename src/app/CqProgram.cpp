#include "app/CqProgram.h"

#include "app/UVelmoraneFirmWare.h"
#include "app/WindowPlan.h"
#include "editors/EditorRegistry.h"
#include "editors/TableEditorFrame.h"

QWidget *TWindows::window(const QString &windowClass) const {
    for (const auto &[name, w] : created) {
        if (name == windowClass)
            return w;
    }
    return nullptr;
}

CqProgram::CqProgram(UComon &state, Services &services) {
    // The main window comes first: it loads the text table every later window reads.
    auto *main = new TFVelmoraneFirmWare(state, services, m_windows);
    m_windows.FVelmoraneFirmWare = main;
    m_windows.created.append({QStringLiteral("TFVelmoraneFirmWare"), main});
    for (const WindowPlan::Window &planned : WindowPlan::windows()) {
        const QString name = QLatin1String(planned.windowClass);
        QWidget *w = nullptr;
        if (planned.create) {
            w = planned.create(state, services, m_windows);
        } else if (const EditorDeclaration *editor = EditorRegistry::find(name)) {
            auto *frame = new TableEditorFrame(state, *services.messages, main, *editor);
            m_windows.editors.insert(name, frame);
            w = frame;
        }
        if (w)
            m_windows.created.append({name, w});
    }
}

// The other windows are children of the main window and go with it.
CqProgram::~CqProgram() {
    delete m_windows.FVelmoraneFirmWare;
}
