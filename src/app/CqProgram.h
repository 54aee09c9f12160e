#pragma once

#include "app/TWindows.h"
#include "base/Services.h"

#include <memory>

class UComon;

// Creates every window of the program once, in the fixed start-up order, and
// keeps them until the program ends.
class CqProgram {
public:
    CqProgram(UComon &state, Services &services);
    ~CqProgram();
    CqProgram(const CqProgram &) = delete;
    CqProgram &operator=(const CqProgram &) = delete;

    TWindows &windows() { return m_windows; }
    TFVelmoraneFirmWare &mainWindow() { return *m_windows.FVelmoraneFirmWare; }

private:
    TWindows m_windows;
};
