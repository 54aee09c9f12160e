#pragma once

#include <QPushButton>

// The flat button of every window: icon and caption, orange face while pressed,
// yellow when the mouse is over it.
class LbButton : public QPushButton {
    Q_OBJECT
public:
    explicit LbButton(QWidget *parent, const QString &objectName);
};
