/*
 * Draws the tray icons, the envelope and the paper clip with QPainter onto transparent pixmaps, so
 * no image files are needed. The tray pictures are laid out on a 32-unit grid scaled to each
 * pixmap size, while the row images are drawn directly at 16 pixels. DrawEnvelope is shared by
 * both.
 */
#include "mailnotify/postvak/MailImages.h"

#include <QPainter>
#include <QPainterPath>

namespace kelmo::mailnotify {

namespace {

QPixmap Transparent(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is filled before drawing.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A closed envelope filling the rectangle: the body and the flap's two edges.
void DrawEnvelope(QPainter& painter, const QRectF& body, const QColor& paper, const QColor& edge) {
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(paper);
    painter.drawRect(body);
    QPainterPath flap;
    flap.moveTo(body.topLeft());
    // The flap's point reaches 60% down the body: on the tray icon, y = 8 + 18 × 0.6 = 18.8 units.
    flap.lineTo(body.center().x(), body.top() + body.height() * 0.6);
    flap.lineTo(body.topRight());
    // Without clearing the brush, the flap path would be filled with paper colour.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
}

QPixmap TrayPixmap(int size, bool unread) {
    QPixmap pixmap = Transparent(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels a unit is 0.5; at 64 it is 2.
    const qreal unit = size / 32.0;
    const QRectF body(2 * unit, 8 * unit, 28 * unit, 18 * unit);
    DrawEnvelope(painter, body, unread ? QColor(255, 244, 180) : QColor(235, 235, 235),
                 unread ? QColor(120, 80, 0) : QColor(110, 110, 110));
    if (unread) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(210, 30, 30));
        // The red dot, 6 units in radius, is centred on the envelope's top edge near its right
        // corner and reaches past the body.
        painter.drawEllipse(QPointF(25 * unit, 8 * unit), 6 * unit, 6 * unit);
    }
    return pixmap;
}

} // namespace

QIcon TrayIcon(int index) {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64})
        icon.addPixmap(TrayPixmap(size, index != 0));
    return icon;
}

QPixmap EnvelopeImage() {
    QPixmap pixmap = Transparent(16);
    QPainter painter(&pixmap);
    DrawEnvelope(painter, QRectF(1.5, 3.5, 13, 9), QColor(255, 250, 220), QColor(90, 90, 90));
    return pixmap;
}

QPixmap PaperClipImage() {
    QPixmap pixmap = Transparent(16);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 90, 110), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Three nested loops of wire, open at the bottom right.
    QPainterPath wire;
    // The wire starts at the bottom right, climbs, turns over the top arc and comes down the left
    // side.
    wire.moveTo(10, 12);
    wire.lineTo(10, 4);
    wire.arcTo(QRectF(6, 1, 4, 4), 0, 180);
    wire.lineTo(6, 13);
    wire.arcTo(QRectF(4, 11, 4, 4), 0, -180);
    wire.lineTo(4, 5);
    painter.drawPath(wire);
    return pixmap;
}

} // namespace kelmo::mailnotify
