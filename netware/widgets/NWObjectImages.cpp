/*
 * Draws the object and disk icons with QPainter instead of loading image files. Each drawing is a
 * function that paints on a 16 x 16 grid; render calls it at 16 and 32 pixels and puts both
 * pixmaps into one QIcon. NWObjectIcon picks a drawing by image index through drawingOf and keeps
 * each rendered icon in a static hash, so an index is painted once. NWDiskIcon renders its three
 * images once into function statics.
 */
#include "netware/widgets/NWObjectImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace kelmo::netware {

namespace {

// Drawings are made on a 16 x 16 grid and scaled to each pixmap size.
using Drawing = std::function<void(QPainter&)>;

// Scaling by size / 16 lets one set of coordinates serve both sizes: at 32 pixels a rectangle 13
// units wide becomes 26 pixels wide.
QIcon render(const Drawing& draw) {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it is cleared to transparent before anything
        // is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        // The painter is ended before the pixmap is added, so the icon receives the finished
        // drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The head is a circle of diameter 4.4 centred on at.x with its top at at.y. The shoulders are a
// closed curve 8 units wide from at.y + 5 to at.y + 10, outlined in a darker shade of body.
void person(QPainter& p, QPointF at, QColor body) {
    p.setPen(QPen(body.darker(160), 0.8));
    p.setBrush(QColor(0xF2, 0xC6, 0x9B));
    p.drawEllipse(QRectF(at.x() - 2.2, at.y(), 4.4, 4.4));
    p.setBrush(body);
    QPainterPath shoulders;
    shoulders.moveTo(at.x() - 4, at.y() + 10);
    shoulders.cubicTo(at.x() - 4, at.y() + 5, at.x() + 4, at.y() + 5, at.x() + 4, at.y() + 10);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
}

void user(QPainter& p) {
    person(p, {8, 2.5}, QColor(0x2F, 0x6F, 0xC0));
}

void group(QPainter& p) {
    // The second figure is drawn last, lower and to the left, so it overlaps the first in front.
    person(p, {10.5, 1.5}, QColor(0x3F, 0x9F, 0x4F));
    person(p, {5.5, 4.5}, QColor(0x2F, 0x6F, 0xC0));
}

void building(QPainter& p, QColor wall, bool small) {
    // The small variant is inset and shorter, at 10 x 9.5 against 12 x 11.5.
    const QRectF body = small ? QRectF(3, 5, 10, 9.5) : QRectF(2, 3, 12, 11.5);
    p.setPen(QPen(wall.darker(170), 0.8));
    p.setBrush(wall);
    p.drawRect(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xF3, 0xB0));
    // Windows sit on a 3-unit grid inset by 1.5. For the large body (x from 2 to 14, y from 3 to
    // 14.5) this gives columns at 3.5, 6.5 and 9.5, since 12.5 is not below 12.5, and rows at 4.5,
    // 7.5 and 10.5, which stop above the 3-unit door.
    for (double y = body.top() + 1.5; y < body.bottom() - 3; y += 3)
        for (double x = body.left() + 1.5; x < body.right() - 1.5; x += 3)
            p.drawRect(QRectF(x, y, 1.6, 1.6));
    p.setBrush(wall.darker(170));
    // The door is 2 wide, centred on the body and standing on its bottom edge.
    p.drawRect(QRectF(body.center().x() - 1, body.bottom() - 3, 2, 3));
}

void globe(QPainter& p) {
    p.setPen(QPen(QColor(0x1E, 0x50, 0x90), 0.9));
    p.setBrush(QColor(0x6F, 0xB4, 0xF0));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    // A narrower ellipse forms the meridians, and the three lines below form the equator and two
    // parallels.
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
    p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
}

void treeNode(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7A, 0x4A, 0x20));
    p.drawRect(QRectF(7, 10, 2, 5));
    p.setBrush(QColor(0x2E, 0x8B, 0x3A));
    QPolygonF crown;
    crown << QPointF(8, 1) << QPointF(14, 11) << QPointF(2, 11);
    p.drawPolygon(crown);
}

void server(QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 0.8));
    p.setBrush(QColor(0xB8, 0xBC, 0xC8));
    p.drawRect(QRectF(4, 1.5, 8, 13));
    p.setPen(QPen(QColor(0x50, 0x50, 0x58), 0.8));
    for (double y : {4.0, 6.5, 9.0})
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xD0, 0x40));
    p.drawEllipse(QRectF(9.2, 11.5, 1.8, 1.8));
}

void printer(QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(0x90, 0x94, 0xA0));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1.2, 1.2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10, 7, 4.5));
}

void queue(QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 0.8));
    // Sheets are drawn from back to front, so i = 0, the white sheet at the lower left, ends up on
    // top; i = 2 places its rectangle at (7, 1.6).
    for (int i = 2; i >= 0; --i) {
        p.setBrush(i == 0 ? QColor(Qt::white) : QColor(0xE4, 0xE4, 0xE4));
        p.drawRect(QRectF(2 + i * 2.5, 6 - i * 2.2, 8, 8));
    }
}

void volumeDisk(QPainter& p) {
    const QColor metal(0x9A, 0xA4, 0xB4);
    p.setPen(QPen(metal.darker(180), 0.8));
    p.setBrush(metal);
    p.drawRect(QRectF(1.5, 5, 13, 7));
    p.drawEllipse(QRectF(1.5, 9, 13, 5));
    p.setPen(Qt::NoPen);
    // Repainting the body without a pen hides the base ellipse's upper arc, so the body and the
    // base read as one cylinder before the top ellipse is drawn over it.
    p.drawRect(QRectF(2, 5, 12, 6.5));
    p.setPen(QPen(metal.darker(180), 0.8));
    p.setBrush(metal.lighter(125));
    p.drawEllipse(QRectF(1.5, 2.5, 13, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0xD0, 0x40));
    p.drawEllipse(QRectF(11, 10.5, 1.8, 1.8));
}

// The back panel with its tab is drawn first; the front is a rectangle when closed, or a
// quadrilateral slanted to the right when open.
void folder(QPainter& p, bool open) {
    const QColor yellow(0xF0, 0xC4, 0x40);
    p.setPen(QPen(yellow.darker(170), 0.8));
    p.setBrush(yellow.darker(112));
    QPainterPath back;
    back.moveTo(1.5, 3);
    back.lineTo(6, 3);
    back.lineTo(7.5, 4.5);
    back.lineTo(14.5, 4.5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(yellow);
    if (open) {
        QPolygonF front;
        front << QPointF(3.5, 7) << QPointF(15.5, 7) << QPointF(13.5, 13.5) << QPointF(1.5, 13.5);
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(1.5, 6, 13, 7.5));
    }
}

void country(QPainter& p) {
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 0.9));
    p.drawLine(QPointF(3, 1.5), QPointF(3, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 2, 10, 3.5));
    p.setBrush(QColor(0xDC, 0x14, 0x3C));
    p.drawRect(QRectF(3.5, 5.5, 10, 3.5));
}

void computer(QPainter& p) {
    p.setPen(QPen(QColor(0x40, 0x40, 0x48), 0.8));
    p.setBrush(QColor(0xC8, 0xCC, 0xD4));
    p.drawRect(QRectF(1.5, 2, 13, 9));
    p.setBrush(QColor(0x2A, 0x5C, 0xA8));
    p.drawRect(QRectF(3, 3.5, 10, 6));
    p.setBrush(QColor(0xC8, 0xCC, 0xD4));
    p.drawRect(QRectF(4, 12, 8, 2.5));
}

void alias(QPainter& p) {
    user(p);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    p.setBrush(Qt::white);
    // A boxed arrow is laid over the user figure's lower left corner.
    p.drawRect(QRectF(0.8, 9.5, 5.5, 5.5));
    p.drawLine(QPointF(2, 13.8), QPointF(5, 10.8));
    p.drawLine(QPointF(5, 10.8), QPointF(3, 10.8));
    p.drawLine(QPointF(5, 10.8), QPointF(5, 12.8));
}

// A coloured badge with a letter, for the rarer classes.
Drawing badge(QColor colour, QChar letter) {
    // Colour and letter are captured by value because the returned drawing is called after badge
    // has returned.
    return [colour, letter](QPainter& p) {
        p.setPen(QPen(colour.darker(160), 0.8));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont font;
        // The size is in grid units, so the painter's scale makes the letter 20 pixels high in the
        // 32-pixel image.
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QString(letter));
    };
}

Drawing drawingOf(int index) {
    // Indexes with no case of their own, such as 0, 7, 14, 15 or anything above 25, fall to the
    // grey "?" badge. Indexes 11 and 23 share the letter P and differ only in colour.
    switch (index) {
    case 1:
        return globe;
    case 2:
        return [](QPainter& p) { building(p, QColor(0xC0, 0x6A, 0x3A), false); };
    case 3:
        return [](QPainter& p) { building(p, QColor(0x4A, 0x8A, 0xC0), true); };
    case 4:
        return group;
    case 5:
        return user;
    case 6:
        return alias;
    case 8:
        return server;
    case 12:
        return printer;
    case 13:
        return computer;
    case 16:
        return treeNode;
    case 17:
        return volumeDisk;
    case 18:
        return queue;
    case 24:
        return country;
    case 11:
        return badge(QColor(0x70, 0x70, 0x90), 'P');
    case 10:
        return badge(QColor(0xB0, 0x80, 0x20), 'M');
    case 9:
        return badge(QColor(0x60, 0x90, 0x60), 'C');
    case 19:
        return badge(QColor(0x80, 0x80, 0x80), 'A');
    case 20:
        return badge(QColor(0x8A, 0x3A, 0xB0), 'X');
    case 21:
        return badge(QColor(0xC0, 0x9A, 0x20), 'D');
    case 22:
        return badge(QColor(0x3A, 0x9A, 0x9A), 'R');
    case 23:
        return badge(QColor(0x9A, 0x5A, 0x3A), 'P');
    case 25:
        return badge(QColor(0x4A, 0x9A, 0x4A), 'L');
    default:
        return badge(QColor(0x88, 0x88, 0x88), '?');
    }
}

} // namespace

QIcon NWObjectIcon(int index) {
    // Negative indexes, such as the placeholder -1, give an empty icon and are never cached.
    if (index < 0)
        return {};
    static QHash<int, QIcon> cache;
    auto found = cache.find(index);
    // QHash::insert returns an iterator to the new entry, so both branches end with found pointing
    // at the icon.
    if (found == cache.end())
        found = cache.insert(index, render(drawingOf(index)));
    return *found;
}

QIcon NWDiskIcon(DiskImage image) {
    static const QIcon volume = render(volumeDisk);
    static const QIcon closed = render([](QPainter& p) { folder(p, false); });
    static const QIcon open = render([](QPainter& p) { folder(p, true); });
    switch (image) {
    case DiskImage::Volume:
        return volume;
    case DiskImage::ClosedFolder:
        return closed;
    case DiskImage::OpenFolder:
        return open;
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

} // namespace kelmo::netware
