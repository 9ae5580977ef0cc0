#include "terminal/crt/TCrtThumbnail.h"

#include "terminal/crt/TWCrt.h"

#include <QPainter>
#include <algorithm>

namespace kelmo::crt {

namespace {
constexpr int Columns = 80;
constexpr int Rows = 25;
} // namespace

TCrtThumbnail::TCrtThumbnail(int pixels) : fontPixels(std::max(3, pixels)), display(std::make_unique<TWCrt>()) {
    QFont font = TWCrt::DefaultFont();
    font.setPixelSize(fontPixels);
    display->SetFont(font);
    display->SetColumns(Columns);
    display->SetRows(Rows);
}

TCrtThumbnail::~TCrtThumbnail() = default;

QSize TCrtThumbnail::Size() const {
    return display->sizeHint();
}

QImage TCrtThumbnail::NewImage() const {
    QImage image(Size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void TCrtThumbnail::Draw(std::span<const std::uint16_t> cells, QImage& image, int firstRow, int lastRow) {
    firstRow = std::clamp(firstRow, 0, Rows - 1);
    lastRow = std::clamp(lastRow, firstRow, Rows - 1);
    display->WriteBlock(1, 1, Columns, Rows, cells);
    const int lineHeight = display->LineHeight();
    const QRect rows(0, firstRow * lineHeight, Columns * display->CharWidth(), (lastRow - firstRow + 1) * lineHeight);
    // The display paints the rows by runs of equal attributes, as on the screen.
    display->render(&image, rows.topLeft(), QRegion(rows), QWidget::RenderFlags());
}

} // namespace kelmo::crt
