/*
 * Centres a window by its outer frame, title bar included, in the screen area left free by
 * taskbars.
 */
#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}
