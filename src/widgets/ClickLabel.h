#pragma once

#include <QLabel>

// A label that reports a left click: the home-page links, the logo, the language flags.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent, const QString &objectName);
    // Takes the focus by Tab and reports Space or Enter as a click, with the focus drawn around it.
    void setKeyboardChoosable();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
