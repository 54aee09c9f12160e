#pragma once

#include "base/Services.h"

#include <QList>

class UComon;

// A description writer of the main window's hidden buttons: asked for the
// file through the save dialog, it writes it; errors go to the general error
// display.
struct DescriptorButton {
    const char *objectName;
    int caption; // text index of the button
    int hint;    // text index of its tool tip
    void (*run)(UComon &state, Services &services);
};

// The CANopen EDS and the PROFIBUS GSD writers.
const QList<DescriptorButton> &descriptorButtons();
