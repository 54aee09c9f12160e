#include "app/CqProgram.h"

#include "app/UVelmoraneFirmWare.h"
#include "app/WindowPlan.h"
#include "editors/EditorFrame.h"
#include "editors/EditorRegistry.h"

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
    for (const QString &name : WindowPlan::creationOrder()) {
        QWidget *w = nullptr;
        if (const WindowPlan::FixedWindow *fixed = WindowPlan::fixedWindow(name)) {
            w = fixed->create ? fixed->create(state, services, m_windows) : nullptr;
        } else if (const EditorDeclaration *editor = EditorRegistry::find(name)) {
            auto *frame = new EditorFrame(state, *services.messages, main, *editor);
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
