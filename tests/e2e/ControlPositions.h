#pragma once

#include <QPoint>

// Where the end-to-end tests click, relative to each window's client area.
// The main window's controls, relative to its client area.
constexpr QPoint kNew(80 + 85, 112 + 18);
constexpr QPoint kSetCommunication(80 + 85, 156 + 18);
constexpr QPoint kUpdateDevice(80 + 85, 200 + 18);
constexpr QPoint kOptions(574 + 25, 8 + 25);
constexpr QPoint kClose(632 + 25, 8 + 25);

// Set Communication, both boxes expanded: the boxes sit at (8, 70) and (8, 368).
constexpr QPoint kIp4(8 + 214 + 30, 70 + 43 + 10);
constexpr QPoint kNodeId(8 + 82 + 96, 368 + 21 + 10);
constexpr QPoint kBaudRate(8 + 82 + 96, 368 + 55 + 10);
constexpr QPoint kParGenOk(71 + 56, 460 + 13 + 14);

// Update Device wizard (350 x 233, button panel at the bottom 40 pixels).
constexpr int kWizardFieldLefts[] = {35, 91, 147, 203};
constexpr int kWizardFieldTop = 97 + 10;
constexpr QPoint kPing(35 + 55, 155 + 14);
constexpr QPoint kNext(134 + 55, 233 - 40 + 6 + 14);
constexpr QPoint kUpdate(16 + 60, 233 - 40 + 6 + 14);

// Software Options (509 x 373): the third language slot's flag, below the tab bar.
constexpr QPoint kThirdLanguageFlag(24 + 24, 69 + 26 + 148 + 24);
constexpr QPoint kOptionsOk(16 + 55, 373 - 40 + 6 + 14);
