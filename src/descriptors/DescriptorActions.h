#pragma once

#include "base/Services.h"

#include <QString>

class UComon;

// Runs a description writer of the main window's hidden buttons ("EDS" or
// "GSD"): asks for the file through the save dialog and writes it; errors go
// to the general error display.
void runDescriptorWriter(const QString &writer, UComon &state, Services &services);
