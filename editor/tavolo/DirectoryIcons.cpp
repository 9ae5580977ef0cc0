/*
 * Draws the directory images with QPainter at TreeImageSize, so no image files are needed, and
 * caches each one as an icon the first time it is asked for. SourceImage maps a source number to
 * one of these images, except source 0, which borrows a menu tree image. Indexes 6 and 7, and any
 * index without its own case, all get the folder drawing of the default branch.
 */
#include "editor/tavolo/DirectoryIcons.h"

#include "editor/tavolo/MenuTreeIcons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace kelmo::editor {

namespace {

// A head circle 5 wide over a rounded body 8 wide; at is the top centre of the head.
void Person(QPainter& p, QPointF at, const QColor& color) {
    p.setBrush(color);
    p.drawEllipse(QRectF(at.x() - 2.5, at.y(), 5, 5));
    p.drawRoundedRect(QRectF(at.x() - 4, at.y() + 5.5, 8, 5.5), 2, 2);
}

QPixmap Draw(int index) {
    QPixmap pixmap(TreeImageSize, TreeImageSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 0.8));
    // Paired indexes share one shape and differ only in their colours.
    switch (index) {
    case 0:
    case 9:
        Person(p, {5, 2}, index == 0 ? QColor(90, 150, 220) : QColor(120, 100, 200));
        Person(p, {11, 4}, index == 0 ? QColor(60, 120, 200) : QColor(100, 80, 180));
        break;
    case 1:
    case 8:
        Person(p, {8, 2}, index == 1 ? QColor(240, 190, 60) : QColor(230, 140, 60));
        break;
    case 2:
        Person(p, {8, 2}, QColor(110, 190, 90));
        break;
    case 3:
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(3, 3, 10, 10));
        break;
    case 4:
        p.setBrush(QColor(230, 80, 70));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.setPen(QPen(Qt::white, 1.6));
        p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, "?");
        break;
    case 5:
        p.setBrush(QColor(120, 160, 200));
        p.drawRect(QRectF(3, 2, 10, 12));
        p.drawLine(QPointF(5, 5), QPointF(11, 5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        break;
    default:
        p.setBrush(QColor(240, 210, 110));
        p.drawRect(QRectF(2, 5, 12, 8));
        p.drawRect(QRectF(2, 3, 5, 2));
        break;
    }
    return pixmap;
}

} // namespace

QIcon DirectoryImage(int index) {
    // Never destroyed: pixmaps must not outlive the application object.
    static auto* cache = new QHash<int, QIcon>;
    // The cache grows by one icon for each distinct index ever asked for.
    auto it = cache->find(index);
    if (it == cache->end())
        it = cache->insert(index, QIcon(Draw(index)));
    return *it;
}

QIcon SourceImage(int source) {
    // images[0] is never read, because source 0 returns earlier. For example, source 3 gives image
    // 7, and any source outside 1 to 4 falls back to image 5.
    static constexpr int images[] = {6, 2, 0, 7, 5};
    if (source == 0)
        return QIcon(MenuTreeImage(6));
    return DirectoryImage(source > 0 && source < 5 ? images[source] : 5);
}

} // namespace kelmo::editor
