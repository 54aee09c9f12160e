#pragma once

#include <QFont>
#include <QStringList>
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

// The families of every text, in order of preference: Verdana, then
// sans-serif faces that stand in where it is missing (Linux, Wine), then the
// system's own sans-serif face through the style hint, never a serif one.
QStringList programFontFamilies();
// Those families at pixelSize.
QFont programFont(int pixelSize);

// The look every window shares: background colour and the program's font at
// 11 pixels.
void applyWindowStyle(QWidget *window);
