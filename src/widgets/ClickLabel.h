#pragma once

#include <QLabel>

// A label that reports a left click: the home-page links, the logo, the language flags.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent, const QString &objectName);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
