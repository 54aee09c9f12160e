/*
 * Paints a flat button from Qt's own button state, with the icon and caption centred as one group.
 * The width hint reserves the same kGap between icon and caption that the painting uses, so the
 * two must change together.
 */
#include "widgets/LbButton.h"

#include <QPainter>

namespace {

const QColor kFace(252, 251, 245);
const QColor kHot(255, 240, 120);
const QColor kPressed(255, 165, 0);
const QColor kBorder(200, 198, 185);
constexpr int kGap = 6;

} // namespace

LbButton::LbButton(QWidget *parent, const QString &objectName) : QPushButton(parent) {
    setObjectName(objectName);
    setFlat(true);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint when the mouse enters or leaves, which the hover face depends on.
    setAttribute(Qt::WA_Hover);
}

QSize LbButton::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + kGap;
    return {text.width() + iconWidth + 16, qMax(text.height(), iconSize().height()) + 8};
}

void LbButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed wins over hover, and a disabled button keeps the plain face under the mouse.
    const QColor face = isDown() ? kPressed : (underMouse() && isEnabled() ? kHot : kFace);
    p.setPen(hasFocus() ? palette().color(QPalette::Highlight) : kBorder);
    p.setBrush(face);
    // Half a pixel inwards puts the one-pixel antialiased border on whole pixels, so it stays
    // sharp.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

    const QString caption = text();
    const QSize iconSz = icon().isNull() ? QSize() : iconSize();
    const int textWidth = caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(caption);
    const int contentWidth = iconSz.width() + (iconSz.isEmpty() || caption.isEmpty() ? 0 : kGap) + textWidth;
    // In a button 170 wide, a 16 pixel icon and a 60 pixel caption make 82, so the icon starts at
    // 44 and the caption at 66.
    int x = (width() - contentWidth) / 2;
    if (!iconSz.isEmpty()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        icon().paint(&p, QRect(QPoint(x, (height() - iconSz.height()) / 2), iconSz), Qt::AlignCenter, mode);
        x += iconSz.width() + kGap;
    }
    if (!caption.isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                   caption);
    }
}
