#include "widgets/TitlePanel.h"

#include "base/UComon.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

namespace {

constexpr int kCodeTop = 4;
constexpr int kDescriptionTop = 44;

} // namespace

TitlePanel::TitlePanel(QWidget *parent, int height) : QFrame(parent) {
    setObjectName(QStringLiteral("P_Title"));
    setGeometry(0, 0, parent->width(), height);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    setPalette(palette);

    L_SW_Code = new QLabel(this);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    // Only the size and the weight are the lines' own: the face follows the window's.
    QFont code;
    code.setPixelSize(32);
    L_SW_Code->setFont(code);
    L_SW_Code->move(16, kCodeTop);
    L_SW_Code->setText(UComon::SW_Code);

    L_SW_Desc = new QLabel(this);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    QFont bold;
    bold.setBold(true);
    L_SW_Desc->setFont(bold);
    L_SW_Desc->move(16, kDescriptionTop);
    layoutTitleLines(L_SW_Code, L_SW_Desc, kDescriptionTop);
}

void TitlePanel::setDescription(const QString &text) {
    L_SW_Desc->setText(text);
    L_SW_Desc->adjustSize();
}

void TitlePanel::changeEvent(QEvent *event) {
    // The labels follow the panel's family; a new face has new metrics.
    if (event->type() == QEvent::FontChange && L_SW_Code)
        layoutTitleLines(L_SW_Code, L_SW_Desc, kDescriptionTop);
    QFrame::changeEvent(event);
}

void layoutTitleLines(QLabel *code, QLabel *description, int descriptionTop) {
    code->adjustSize();
    description->adjustSize();
    // A label is as tall as its face's ascent and descent: Verdana leaves the
    // designed top free, a taller substitute pushes the description down.
    description->move(description->x(), std::max(descriptionTop, code->y() + code->height()));
}
