/*
 * Paints the program's icons and its logo with QPainter instead of loading images. makeIcon
 * prepares a transparent square pixmap and hands the painter, with the side length s, to the draw
 * function of the requested kind. Coordinates and pen widths are fractions of s, so a shape keeps
 * its proportions at any size. The painter's pen and brush carry over from one step to the next,
 * so the order of the calls matters.
 */
#include "app/Icons.h"

#include "widgets/WindowPlacement.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

const QColor kInk(70, 80, 95);
const QColor kAccent(0, 110, 180);

void drawInfo(QPainter &p, qreal s) {
    p.setBrush(kAccent);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    p.setBrush(Qt::white);
    // Dot and stem share the centre line: both start at 0.44 and are 0.12 wide, so their middle is
    // 0.50.
    p.drawEllipse(QRectF(s * 0.44, s * 0.22, s * 0.12, s * 0.12));
    p.drawRect(QRectF(s * 0.44, s * 0.40, s * 0.12, s * 0.38));
}

void drawOptions(QPainter &p, qreal s) {
    const QPointF c(s / 2, s / 2);
    p.setPen(QPen(kInk, s * 0.12, Qt::SolidLine, Qt::FlatCap));
    // Eight teeth, 45 degrees apart, run from radius 0.26 to 0.42. The ring drawn afterwards has
    // radius 0.24 and a pen of 0.1, so it covers 0.19 to 0.29 and hides their inner ends.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        p.drawLine(c + QPointF(qCos(a), qSin(a)) * s * 0.26, c + QPointF(qCos(a), qSin(a)) * s * 0.42);
    }
    p.setPen(QPen(kInk, s * 0.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, s * 0.24, s * 0.24);
}

void drawClose(QPainter &p, qreal s) {
    p.setPen(QPen(QColor(190, 40, 40), s * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
    p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
}

// Leaves its thin ink pen and white brush set; drawDocument rules its text lines with that pen.
void drawSheet(QPainter &p, qreal s) {
    p.setPen(QPen(kInk, s * 0.06));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.55, s * 0.8));
}

void drawNew(QPainter &p, qreal s) {
    drawSheet(p, s);
    p.setPen(QPen(QColor(0, 150, 70), s * 0.1));
    // The plus sits over the sheet's lower right corner, which is at 0.75, 0.9.
    p.drawLine(QPointF(s * 0.72, s * 0.55), QPointF(s * 0.72, s * 0.9));
    p.drawLine(QPointF(s * 0.55, s * 0.72), QPointF(s * 0.9, s * 0.72));
}

void drawOpen(QPainter &p, qreal s) {
    p.setPen(QPen(kInk, s * 0.06));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.55));
    // The tab ends at 0.32, just below the body's top edge at 0.30, so the two join without a gap.
    p.drawRect(QRectF(s * 0.1, s * 0.22, s * 0.3, s * 0.1));
}

void drawParameters(QPainter &p, qreal s) {
    p.setPen(QPen(kInk, s * 0.06));
    for (int i = 0; i < 3; ++i) {
        // The lines lie at 0.25, 0.50 and 0.75, and the knobs start at 0.25, 0.45 and 0.65,
        // stepping to the right. Each knob reaches 0.08 above and below its line.
        const qreal y = s * (0.25 + 0.25 * i);
        p.drawLine(QPointF(s * 0.12, y), QPointF(s * 0.88, y));
        p.setBrush(kAccent);
        p.drawRect(QRectF(s * (0.25 + 0.2 * i), y - s * 0.08, s * 0.12, s * 0.16));
    }
}

void drawUpdate(QPainter &p, qreal s) {
    p.setPen(QPen(kInk, s * 0.06));
    p.setBrush(QColor(60, 60, 60));
    p.drawRect(QRectF(s * 0.2, s * 0.55, s * 0.6, s * 0.3));
    p.setPen(QPen(QColor(0, 150, 70), s * 0.12, Qt::SolidLine, Qt::RoundCap));
    // Shaft and both barbs meet at 0.5, 0.45. The round cap adds half the pen width, 0.06, so the
    // tip ends at 0.51, short of the box's outline around 0.55.
    p.drawLine(QPointF(s * 0.5, s * 0.1), QPointF(s * 0.5, s * 0.45));
    p.drawLine(QPointF(s * 0.35, s * 0.32), QPointF(s * 0.5, s * 0.45));
    p.drawLine(QPointF(s * 0.65, s * 0.32), QPointF(s * 0.5, s * 0.45));
}

void drawTable(QPainter &p, qreal s) {
    p.setPen(QPen(kInk, s * 0.05));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
    // 0.233 is a third of the table's height of 0.7, so the two lines at about 0.38 and 0.62 make
    // three equal rows.
    for (int i = 1; i < 3; ++i)
        p.drawLine(QPointF(s * 0.1, s * (0.15 + 0.233 * i)), QPointF(s * 0.9, s * (0.15 + 0.233 * i)));
    p.drawLine(QPointF(s * 0.4, s * 0.15), QPointF(s * 0.4, s * 0.85));
}

void drawDocument(QPainter &p, qreal s) {
    drawSheet(p, s);
    // Four lines from 0.30 down to 0.69, inside the sheet, which ends at 0.9.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(s * 0.3, s * (0.3 + 0.13 * i)), QPointF(s * 0.65, s * (0.3 + 0.13 * i)));
}

} // namespace

QIcon makeIcon(IconKind kind, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // There is no default branch: a value outside the listed kinds would give a fully transparent
    // icon.
    switch (kind) {
    case IconKind::Info:
        drawInfo(p, s);
        break;
    case IconKind::Options:
        drawOptions(p, s);
        break;
    case IconKind::Close:
        drawClose(p, s);
        break;
    case IconKind::New:
        drawNew(p, s);
        break;
    case IconKind::Open:
        drawOpen(p, s);
        break;
    case IconKind::Parameters:
        drawParameters(p, s);
        break;
    case IconKind::Update:
        drawUpdate(p, s);
        break;
    case IconKind::Table:
        drawTable(p, s);
        break;
    case IconKind::Document:
        drawDocument(p, s);
        break;
    }
    return QIcon(pixmap);
}

QPixmap makeLogo(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.15, s * 0.15);
    // Two joined networks: the converter's purpose.
    p.setPen(QPen(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Centres 0.3 apart with radius 0.2 make the rings overlap between 0.45 and 0.55.
    p.drawEllipse(QPointF(s * 0.35, s * 0.5), s * 0.2, s * 0.2);
    p.drawEllipse(QPointF(s * 0.65, s * 0.5), s * 0.2, s * 0.2);
    p.setPen(Qt::white);
    // Whole-number division with a floor of 6: a logo of 128 asks for 18, while one of 32 would
    // give 4 and gets 6.
    QFont font = programFont(qMax(6, size / 7));
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, s * 0.78, s, s * 0.2), Qt::AlignCenter, QStringLiteral("VELMORAN"));
    return pixmap;
}
