#pragma once

#include <QPushButton>

// The flat button of every window: icon and caption, orange face while pressed,
// yellow when the mouse is over it. Painted by hand: style sheets would cost
// start-up time for every window.
class LbButton : public QPushButton {
    Q_OBJECT
public:
    explicit LbButton(QWidget *parent, const QString &objectName);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
