/*
 * Holds what windows share: centring, background and font, and a wait cursor tied to a scope.
 */
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget *window) {
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The available area leaves out task bars and the frame includes the title bar, so the whole
    // window is centred in the usable space.
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void applyWindowStyle(QWidget *window) {
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(248, 247, 237));
    window->setPalette(palette);
    window->setFont(programFont(11));
}

QStringList programFontFamilies() {
    return {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Tahoma"),
            QStringLiteral("Arial")};
}

QFont programFont(int pixelSize) {
    QFont font;
    font.setFamilies(programFontFamilies());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

// Qt stacks override cursors, so when a nested WaitCursor ends, the outer one's cursor is still in
// place.
WaitCursor::WaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}
