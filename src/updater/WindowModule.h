#pragma once

#include "updater/UpdaterArguments.h"

// The updater's window lives in a module beside the program (libcq_updater_window.so),
// loaded only when a window is wanted, so that a run with --no-window never loads
// Qt's GUI libraries, platform plugin or fonts. The module exports one function
// of this type under the name below.
using RunUpdaterWindow = int(int &argc, char **argv, const UpdaterCommandLine &line);
constexpr char Run_Updater_Window_Symbol[] = "cq_run_updater_window";
