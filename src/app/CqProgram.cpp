#include "app/CqProgram.h"

#include "app/UAbout.h"
#include "app/UVelmoraneFirmWare.h"

CqProgram::CqProgram(UComon &state, Services &services) {
    // The main window comes first: it loads the text table every later window reads.
    auto *main = new TFVelmoraneFirmWare(state, services, m_windows);
    m_windows.FVelmoraneFirmWare = main;
    m_windows.FAbout = new TFAbout(state, services, main);
}

// The other windows are children of the main window and go with it.
CqProgram::~CqProgram() { delete m_windows.FVelmoraneFirmWare; }
