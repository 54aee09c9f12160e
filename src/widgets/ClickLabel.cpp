/*
 * Emits clicked() when the left button is released inside the label; a press dragged off and
 * released outside emits nothing.
 */
#include "widgets/ClickLabel.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(QWidget *parent, const QString &objectName) : QLabel(parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
