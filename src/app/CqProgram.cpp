#include "app/CqProgram.h"

#include "app/UAbout.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "editors/UModbus_TCP_Master_Set_Access.h"
#include "editors/USetAccess.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "update/UBootTCP.h"

CqProgram::CqProgram(UComon &state, Services &services) {
    // The main window comes first: it loads the text table every later window reads.
    auto *main = new TFVelmoraneFirmWare(state, services, m_windows);
    m_windows.FVelmoraneFirmWare = main;
    m_windows.FNew_Project = new TFNew_Project(state, services, main);
    m_windows.FOpenConf = new TFOpenConf(state, services, main);
    m_windows.FAbout = new TFAbout(state, services, main);
    m_windows.FParGen = new TFParGen(state, services, main);
    m_windows.FSetAccess = new TFSetAccess(state, services, main);
    m_windows.FSoftOptions = new TFSoftOptions(state, services, main);
    m_windows.FBootTCP = new TFBootTCP(state, services, main);
    m_windows.FAdvanceFunctions = new TFAdvanceFunctions(state, services, main);
    m_windows.FModbus_TCP_Master_Set_Access = new TFModbus_TCP_Master_Set_Access(state, services, main);
}

// The other windows are children of the main window and go with it.
CqProgram::~CqProgram() { delete m_windows.FVelmoraneFirmWare; }
