#pragma once

#include <Qt>

class QWidget;

// A dialog with a fixed single border, the system menu and a close box only.
inline constexpr Qt::WindowFlags kFixedDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Centres a window on the screen it is on.
void centreOnScreen(QWidget *window);

// The look every window shares: background colour and Verdana 11 pixels.
void applyWindowStyle(QWidget *window);
