/*
 * Paints a caption bar whose colour runs from the begin colour to the end colour in vertical
 * bands. Every setter stores its value and calls update(), so a change shows at the next repaint.
 * BandCount, BandLeft and BandColor give each band's count, edges and colour, and paintEvent walks
 * them left to right. It draws into an off-screen pixmap and copies that to the widget in one
 * step.
 */
#include "config/ortconf/TNetGradient.h"

#include <QPainter>
#include <QPixmap>

namespace kelmo::config {

// The end colour starts as the palette's button colour, so by default the bar fades into the
// surrounding controls; the caption is bold and the starting size matches sizeHint.
TNetGradient::TNetGradient(QWidget* parent) : QWidget(parent), endColor(palette().color(QPalette::Button)) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    resize(400, 25);
}

void TNetGradient::SetBeginColor(const QColor& color) {
    beginColor = color;
    update();
}

void TNetGradient::SetEndColor(const QColor& color) {
    endColor = color;
    update();
}

void TNetGradient::SetNumberOfColors(std::uint8_t count) {
    numberOfColors = count;
    update();
}

void TNetGradient::SetFillDirection(FillDirection fill) {
    direction = fill;
    update();
}

void TNetGradient::SetCaption(const QString& text) {
    caption = text;
    update();
}

void TNetGradient::SetCaptionFont(const QFont& captionFont) {
    setFont(captionFont);
    update();
}

void TNetGradient::SetTextPosition(int left, int top) {
    textLeft = left;
    textTop = top;
    update();
}

int TNetGradient::BandCount() const {
    // There are numberOfColors + 1 bands, but the last one starts at BandLeft(numberOfColors) =
    // width, so it has no width and paintEvent skips it.
    return numberOfColors < 2 ? 1 : numberOfColors + 1;
}

int TNetGradient::BandLeft(int band, int width) const {
    if (numberOfColors < 2)
        return band == 0 ? 0 : width;
    // The product is taken in long long so a wide widget times a band index cannot overflow int.
    // Example with 255 colours and width 400: band 1 starts at 400 / 255 = 1 and band 254 at
    // 101600 / 255 = 398.
    return static_cast<int>(static_cast<long long>(band) * width / numberOfColors);
}

QColor TNetGradient::BandColor(int band) const {
    const bool reversed = direction == FillDirection::RightToLeft;
    const QColor& from = reversed ? endColor : beginColor;
    const QColor& to = reversed ? beginColor : endColor;
    if (numberOfColors < 2)
        return from;
    const int steps = numberOfColors - 1;
    // Linear step from a to b over numberOfColors - 1 steps, clamped to a valid channel value.
    // Example with begin 128, end 240 and 255 colours: band 127 gives 128 + 127 * 112 / 254 = 184.
    auto channel = [band, steps](int a, int b) { return std::clamp(a + band * (b - a) / steps, 0, 255); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

void TNetGradient::paintEvent(QPaintEvent*) {
    // The painter on the pixmap is scoped in the inner block so that it has finished before the
    // pixmap is drawn onto the widget.
    QPixmap bitmap(size());
    {
        QPainter painter(&bitmap);
        const int w = width();
        for (int band = 0; band < BandCount(); ++band) {
            const int left = BandLeft(band, w);
            const int right = band + 1 < BandCount() ? BandLeft(band + 1, w) : w;
            if (right > left)
                painter.fillRect(left, 0, right - left, height(), BandColor(band));
        }
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        // The caption's rectangle runs from the text position to the widget's right and bottom
        // edges, so a larger textLeft or textTop leaves it less room.
        painter.drawText(QRect(textLeft, textTop, w - textLeft, height() - textTop), Qt::AlignLeft | Qt::AlignTop,
                         caption);
    }
    QPainter screen(this);
    screen.drawPixmap(0, 0, bitmap);
}

} // namespace kelmo::config
