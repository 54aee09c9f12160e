/*
 * Builds a white strip with two labels at fixed positions, without a layout, so the labels have to
 * be resized by hand whenever their text changes.
 */
#include "widgets/TitlePanel.h"

#include "base/UComon.h"

#include <QLabel>

TitlePanel::TitlePanel(QWidget *parent, int height) : QFrame(parent) {
    setObjectName(QStringLiteral("P_Title"));
    // The parent's width is read once, here: the parent must exist and have its final width
    // already.
    setGeometry(0, 0, parent->width(), height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    // The labels have no palette of their own and inherit this grey.
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    setPalette(palette);

    L_SW_Code = new QLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    QFont code = font();
    code.setPixelSize(32);
    L_SW_Code->setFont(code);
    L_SW_Code->move(16, 4);
    L_SW_Code->setText(UComon::SW_Code);
    L_SW_Code->adjustSize();

    L_SW_Desc = new QLabel(this);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont bold = font();
    bold.setBold(true);
    L_SW_Desc->setFont(bold);
    L_SW_Desc->move(16, 44);
}

void TitlePanel::setDescription(const QString &text) {
    L_SW_Desc->setText(text);
    L_SW_Desc->adjustSize();
}
