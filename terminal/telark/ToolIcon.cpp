/*
 * Builds a QIcon from the current style's standard picture at 24 and 48 pixels, pairing each
 * normal pixmap with a greyed, more transparent copy registered for the Disabled mode.
 */
#include "terminal/telark/ToolIcon.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

namespace kelmo::terminal {

QIcon ToolIcon(QStyle::StandardPixmap which) {
    const QIcon standard = QApplication::style()->standardIcon(which);
    QIcon icon;
    for (const int side : {24, 48}) {
        const QPixmap normal = standard.pixmap(QSize(side, side));
        QImage faded = normal.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < faded.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
            for (int x = 0; x < faded.width(); ++x) {
                // Maps grey 0..255 to 96..223, so black becomes mid-grey 96 and white 223. Alpha
                // keeps two fifths of its value, so 255 becomes 102.
                const int grey = 96 + qGray(line[x]) / 2;
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        icon.addPixmap(normal, QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
    }
    return icon;
}

} // namespace kelmo::terminal
