#include "app/CqProgram.h"

#include "app/UAbout.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "editors/EditorRegistry.h"
#include "editors/TableEditorFrame.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "update/UBootTCP.h"

#include <functional>

QWidget *TWindows::window(const QString &windowClass) const {
    for (const auto &[name, w] : created) {
        if (name == windowClass)
            return w;
    }
    return nullptr;
}

namespace {

// The windows that are not table editors, by class.
QWidget *createFixedWindow(const QString &name, UComon &state, Services &services, ISoftOptionsHost &host,
                           TWindows &w) {
    QWidget *main = w.FVelmoraneFirmWare;
    if (name == QLatin1String("TFNew_Project"))
        return w.FNew_Project = new TFNew_Project(state, services, main);
    if (name == QLatin1String("TFOpenConf"))
        return w.FOpenConf = new TFOpenConf(state, services, main);
    if (name == QLatin1String("TFAbout"))
        return w.FAbout = new TFAbout(state, services, main);
    if (name == QLatin1String("TFParGen"))
        return w.FParGen = new TFParGen(state, services, main);
    if (name == QLatin1String("TFSoftOptions"))
        return w.FSoftOptions = new TFSoftOptions(state, services, host, main);
    if (name == QLatin1String("TFBootTCP"))
        return w.FBootTCP = new TFBootTCP(state, services, main);
    if (name == QLatin1String("TFAdvanceFunctions"))
        return w.FAdvanceFunctions = new TFAdvanceFunctions(state, services, main);
    return nullptr;
}

} // namespace

CqProgram::CqProgram(UComon &state, Services &services) {
    // The main window comes first: it loads the text table every later window reads.
    auto *main = new TFVelmoraneFirmWare(state, services, m_windows);
    m_windows.FVelmoraneFirmWare = main;
    m_windows.created.append({QStringLiteral("TFVelmoraneFirmWare"), main});
    for (const QString &name : EditorRegistry::windowOrder()) {
        QWidget *w = nullptr;
        if (const EditorDeclaration *editor = EditorRegistry::find(name)) {
            auto *frame = new TableEditorFrame(state, *services.messages, main, *editor);
            m_windows.editors.insert(name, frame);
            w = frame;
        } else if (name != QLatin1String("TFVelmoraneFirmWare")) {
            w = createFixedWindow(name, state, services, *this, m_windows);
        }
        if (w)
            m_windows.created.append({name, w});
    }
}

void CqProgram::relabelWindows() {
    mainWindow().Change_Language();
}

void CqProgram::applyTimerRule() {
    mainWindow().applyTimerRule();
}

void CqProgram::openAdvanceFunctions() {
    if (m_windows.FAdvanceFunctions)
        m_windows.FAdvanceFunctions->exec();
}

// The other windows are children of the main window and go with it.
CqProgram::~CqProgram() {
    delete m_windows.FVelmoraneFirmWare;
}
