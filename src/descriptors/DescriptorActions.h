#pragma once

#include "base/Services.h"

struct ExportRow;
class UComon;

// The one way the windows write an export of the active configuration: its
// input checks, the save dialog in the configuration folder, the row's name
// and overwrite rules, the atomic save, then the browser when the row says so.
// Every error goes to the general error display.
void runExport(const ExportRow &row, UComon &state, Services &services);
