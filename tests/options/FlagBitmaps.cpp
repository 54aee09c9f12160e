/*
 * Paints the flags into a 48 x 48 image. drawFlag fills the square with the key colour, limits
 * painting to the cloth rectangle, picks a helper by name and finally lifts the limit to draw the
 * outline just outside the cloth. The helpers share that rectangle and may overrun its edges,
 * because the clip cuts off the rest. An unknown name ends up as the globe.
 */
#include "FlagBitmaps.h"

#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kSize = 48;
const QColor kKey(255, 0, 255);
const QColor kOutline(96, 96, 96);
// The flag's cloth inside its one-pixel outline.
const QRect kCloth(3, 10, 42, 28);

void drawUnionFlag(QPainter &p) {
    const QColor blue(1, 33, 105);
    const QColor red(200, 16, 46);
    p.fillRect(kCloth, blue);
    // QRect counts its last pixel as right and bottom, here 44 and 37, so one is added to reach
    // the true corners at 45 and 38.
    const QPoint tl = kCloth.topLeft(), tr = kCloth.topRight() + QPoint(1, 0);
    const QPoint bl = kCloth.bottomLeft() + QPoint(0, 1), br = kCloth.bottomRight() + QPoint(1, 1);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tl, br);
    p.drawLine(tr, bl);
    p.setPen(QPen(red, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(tl, br);
    p.drawLine(tr, bl);
    // center() rounds 23.5 down to 23; with one added, the ten white rows run from 19 to 28 and
    // leave nine on either side.
    const QPoint c = kCloth.center() + QPoint(1, 1);
    p.fillRect(QRect(kCloth.left(), c.y() - 5, kCloth.width(), 10), Qt::white);
    p.fillRect(QRect(c.x() - 5, kCloth.top(), 10, kCloth.height()), Qt::white);
    p.fillRect(QRect(kCloth.left(), c.y() - 3, kCloth.width(), 6), red);
    p.fillRect(QRect(c.x() - 3, kCloth.top(), 6, kCloth.height()), red);
}

void drawBands(QPainter &p, const QList<QColor> &colours, bool vertical) {
    const int n = static_cast<int>(colours.size());
    const int length = vertical ? kCloth.width() : kCloth.height();
    for (int i = 0; i < n; ++i) {
        // Both ends come from the same division, so bands meet without gaps: three bands over 28
        // rows start at 0, 9 and 18 and are 9, 9 and 10 high.
        const int from = i * length / n;
        const int to = (i + 1) * length / n;
        const QRect band = vertical ? QRect(kCloth.left() + from, kCloth.top(), to - from, kCloth.height())
                                    : QRect(kCloth.left(), kCloth.top() + from, kCloth.width(), to - from);
        p.fillRect(band, colours[i]);
    }
}

// A neutral flag for a language without its own: a globe on grey.
void drawGlobe(QPainter &p) {
    const QColor blue(40, 90, 170);
    p.fillRect(kCloth, QColor(226, 228, 232));
    const QRect globe(kCloth.center().x() - 10, kCloth.center().y() - 10, 21, 21);
    p.setBrush(QColor(170, 200, 235));
    p.setPen(QPen(blue, 2));
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(blue, 1));
    p.drawEllipse(globe.adjusted(6, 0, -6, 0));
    p.drawLine(globe.left(), globe.center().y(), globe.right(), globe.center().y());
    p.drawLine(globe.center().x(), globe.top(), globe.center().x(), globe.bottom());
}

} // namespace

QStringList flagNames() {
    return {QStringLiteral("English"), QStringLiteral("Italiano"), QStringLiteral("Deutsch"),
            QStringLiteral("DefaultFlag")};
}

QImage drawFlag(const QString &name) {
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    // Hard edges: a blended edge pixel would neither be the key nor the flag.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(kCloth);
    if (name == QLatin1String("English"))
        drawUnionFlag(p);
    else if (name == QLatin1String("Italiano"))
        drawBands(p, {QColor(0, 146, 70), QColor(255, 255, 255), QColor(206, 43, 55)}, true);
    else if (name == QLatin1String("Deutsch"))
        drawBands(p, {QColor(0, 0, 0), QColor(221, 0, 0), QColor(255, 206, 0)}, false);
    else
        drawGlobe(p);
    p.setClipping(false);
    p.setPen(kOutline);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen paints one column and one row more than the rectangle's size, so this covers
    // columns 2 to 45 and rows 9 to 38, right around the cloth.
    p.drawRect(kCloth.adjusted(-1, -1, 0, 0));
    p.end();
    return image;
}
