/*
 * Draws the tree images in code on 16-pixel transparent pixmaps and caches each one by index.
 * MenuNodeIcon joins a state image and an image side by side into one icon, 34 by 16, and caches
 * it under a key built from both. Any index outside 0 to 6 gives a blank pixmap.
 */
#include "editor/tavolo/MenuTreeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace kelmo::editor {

namespace {

void DrawPlainItem(QPainter& p) {
    p.setPen(QColor(70, 90, 120));
    p.setBrush(QColor(150, 175, 210));
    // With antialiasing on, coordinates ending in .5 put the 1-pixel outline on pixel centres,
    // which keeps the edges sharp.
    p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
}

void DrawFolder(QPainter& p) {
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(250, 210, 90));
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(6.5, 3.5);
    path.lineTo(8.5, 5.5);
    path.lineTo(14.5, 5.5);
    path.lineTo(14.5, 13.5);
    path.lineTo(1.5, 13.5);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
}

// Draws the ring, the shaft and two teeth in the given colours, then punches the white hole last
// so it lies over the fill.
void DrawKey(QPainter& p, const QColor& fill, const QColor& edge) {
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 4.5, 7, 7));
    p.drawRect(QRectF(8.5, 7, 6, 2));
    p.drawRect(QRectF(11.5, 9, 1.5, 2.5));
    p.drawRect(QRectF(13.5, 9, 1, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3.5, 6.5, 3, 3));
}

void DrawTerminal(QPainter& p) {
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(QPen(QColor(90, 230, 90), 1.5));
    p.drawLine(QPointF(4, 6), QPointF(6.5, 8));
    p.drawLine(QPointF(6.5, 8), QPointF(4, 10));
    p.drawLine(QPointF(8, 11), QPointF(12, 11));
}

void DrawRun(QPainter& p) {
    p.setPen(QColor(20, 70, 150));
    p.setBrush(QColor(60, 130, 230));
    QPolygonF triangle({QPointF(4, 2.5), QPointF(13.5, 8), QPointF(4, 13.5)});
    p.drawPolygon(triangle);
}

// This is the same key drawn in red, struck through by a diagonal line.
void DrawOrphanKey(QPainter& p) {
    DrawKey(p, QColor(240, 120, 110), QColor(150, 20, 20));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(QPointF(2, 14), QPointF(14, 2));
}

void DrawMenuFile(QPainter& p) {
    p.setPen(QColor(20, 40, 90));
    p.setBrush(QColor(50, 90, 170));
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
}

QPixmap Draw(int index) {
    QPixmap pixmap(TreeImageSize, TreeImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        DrawPlainItem(p);
        break;
    case 1:
        DrawFolder(p);
        break;
    case 2:
        DrawKey(p, QColor(240, 200, 60), QColor(130, 95, 10));
        break;
    case 3:
        DrawTerminal(p);
        break;
    case 4:
        DrawRun(p);
        break;
    case 5:
        DrawOrphanKey(p);
        break;
    case 6:
        DrawMenuFile(p);
        break;
    // Unknown indexes draw nothing, which leaves the pixmap transparent.
    default:
        break;
    }
    return pixmap;
}

} // namespace

QPixmap MenuTreeImage(int index) {
    // Never destroyed: pixmaps must not outlive the application object.
    static auto* cache = new QHash<int, QPixmap>;
    auto it = cache->find(index);
    if (it == cache->end())
        it = cache->insert(index, Draw(index));
    return *it;
}

QIcon MenuNodeIcon(int image, int stateImage) {
    static auto* cache = new QHash<int, QIcon>;
    // Both values are shifted by one so that -1 becomes 0; the image takes the units below 16.
    // Image 2 with state 1 gives 2*16+3=35, and -1 with -1 gives 0.
    const int key = (stateImage + 1) * 16 + image + 1;
    auto it = cache->find(key);
    if (it != cache->end())
        return *it;
    QPixmap pixmap(MenuNodeIconWidth, TreeImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // A negative index leaves that place transparent.
    if (stateImage >= 0)
        p.drawPixmap(0, 0, MenuTreeImage(stateImage));
    if (image >= 0)
        p.drawPixmap(TreeImageSize + 2, 0, MenuTreeImage(image));
    // Painting ends here, before the pixmap is turned into the cached icon.
    p.end();
    return *cache->insert(key, QIcon(pixmap));
}

} // namespace kelmo::editor
