#include "terminal/telark/FontStyles.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>
#include <cstdlib>
#include <limits>

namespace kelmo::terminal {

namespace {
// The size at which a family's styles are compared; any size gives the same weight and slant.
constexpr int ProbePointSize = 12;

bool Slanted(QFont::Style style) {
    return style != QFont::StyleNormal;
}
} // namespace

QString StyleNameOf(const QFont& font) {
    const QString family = QFontInfo(font).family();
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, ProbePointSize);
        if (face.style() == font.style() && face.weight() == font.weight())
            return style;
    }
    return {};
}

QString StyleLike(const QString& family, const QFont& like) {
    QString best;
    int bestScore = std::numeric_limits<int>::max();
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, ProbePointSize);
        // Another slant costs more than any difference of weight (weights run from 1 to 1000).
        int score = std::abs(face.weight() - like.weight());
        if (Slanted(face.style()) != Slanted(like.style()))
            score += 10000;
        else if (face.style() != like.style())
            score += 1;
        if (score < bestScore) {
            bestScore = score;
            best = style;
        }
    }
    return best;
}

QFont DialogFont(const QFont& shown) {
    QFont font = shown;
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(shown).pointSizeF());
    if (font.styleName().isEmpty())
        font.setStyleName(StyleNameOf(font));
    return font;
}

} // namespace kelmo::terminal
