/*
 * Draws 80 x 25 text screens into images through a hidden TWCrt: each draw copies the whole screen
 * into the display's grid and renders a band of its rows at the same place in the image. Redraw
 * compares the old and new screens row by row; unchanged rows keep their pixels, rows found
 * elsewhere in the old screen are copied from a snapshot of the image, and the rest are drawn in
 * bands of neighbouring rows. The image must already show `before` for Redraw's result to be
 * right.
 */
#include "terminal/crt/TCrtThumbnail.h"

#include "terminal/crt/TWCrt.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

namespace kelmo::crt {

namespace {
constexpr int Columns = 80;
constexpr int Rows = 25;
// The 80 cells of one row; the span must hold at least (row + 1) * 80 words, which Redraw checks
// before it calls this.
std::span<const std::uint16_t> Row(std::span<const std::uint16_t> cells, int row) {
    return cells.subspan(static_cast<std::size_t>(row) * Columns, Columns);
}

// Compares every cell of a with b, so b must be at least as long, as two rows from Row always are.
bool SameRow(std::span<const std::uint16_t> a, std::span<const std::uint16_t> b) {
    return std::equal(a.begin(), a.end(), b.begin());
}

// FNV-1a style hash over the cell words: equal rows always hash alike, so it only narrows the
// search and SameRow makes the final decision.
std::size_t RowHash(std::span<const std::uint16_t> row) {
    std::size_t hash = 1469598103934665603ULL;
    for (const std::uint16_t cell : row)
        hash = (hash ^ cell) * 1099511628211ULL;
    return hash;
}
} // namespace

// The font is at least 3 pixels high; the display is fixed at 80 x 25 cells so that Size() fits
// the thumbnail.
TCrtThumbnail::TCrtThumbnail(int pixels) : fontPixels(std::max(3, pixels)), display(std::make_unique<TWCrt>()) {
    QFont font = TWCrt::DefaultFont();
    font.setPixelSize(fontPixels);
    display->SetFont(font);
    display->SetColumns(Columns);
    display->SetRows(Rows);
}

TCrtThumbnail::~TCrtThumbnail() = default;

// Columns x CharWidth by Rows x LineHeight of the display font.
QSize TCrtThumbnail::Size() const {
    return display->sizeHint();
}

QImage TCrtThumbnail::NewImage() const {
    QImage image(Size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Rows are clamped to 0..24 with lastRow never before firstRow: firstRow 30 and lastRow 10 become
// 24 and 24, so a single row is drawn. With lineHeight 18, rows 3..5 form the band at y 54, 54
// pixels high, rendered to the same offset in the image.
void TCrtThumbnail::Draw(std::span<const std::uint16_t> cells, QImage& image, int firstRow, int lastRow) {
    firstRow = std::clamp(firstRow, 0, Rows - 1);
    lastRow = std::clamp(lastRow, firstRow, Rows - 1);
    display->WriteBlock(1, 1, Columns, Rows, cells);
    const int lineHeight = display->LineHeight();
    const QRect rows(0, firstRow * lineHeight, Columns * display->CharWidth(), (lastRow - firstRow + 1) * lineHeight);
    // The display paints the rows by runs of equal attributes, as on the screen.
    display->render(&image, rows.topLeft(), QRegion(rows), QWidget::RenderFlags());
}

void TCrtThumbnail::Redraw(std::span<const std::uint16_t> before, std::span<const std::uint16_t> after, QImage& image) {
    constexpr std::size_t ScreenCells = static_cast<std::size_t>(Columns) * Rows;
    // Spans too short for a screen, or an image of another size, cannot be patched, so the whole
    // screen is drawn.
    if (before.size() < ScreenCells || after.size() < ScreenCells || image.size() != Size()) {
        Draw(after, image);
        return;
    }
    // For every row: left as it is, moved from where it was (its old row), or drawn.
    constexpr int Unchanged = -2;
    constexpr int Drawn = -1;
    // A multimap, because identical rows (blank ones, say) share a hash.
    std::unordered_multimap<std::size_t, int> oldRows;
    for (int row = 0; row < Rows; ++row)
        oldRows.emplace(RowHash(Row(before, row)), row);
    std::array<int, Rows> plan{};
    bool moves = false;
    for (int row = 0; row < Rows; ++row) {
        plan[row] = SameRow(Row(before, row), Row(after, row)) ? Unchanged : Drawn;
        if (plan[row] == Unchanged)
            continue;
        // Candidates with the same hash are confirmed with SameRow, and the first match wins.
        // After a one-line scroll, after row 5 equals before row 6, so plan[5] becomes 6.
        const auto [first, last] = oldRows.equal_range(RowHash(Row(after, row)));
        for (auto found = first; found != last && plan[row] == Drawn; ++found)
            if (SameRow(Row(before, found->second), Row(after, row)))
                plan[row] = found->second;
        moves = moves || plan[row] >= 0;
    }
    if (moves) {
        // Copied rows are read from this snapshot, so a row that is written before it is read as
        // another's source (a screen scrolled down) still gives its old pixels.
        const QImage shown = image; // the old rows stay readable while the image is written
        const int lineHeight = display->LineHeight();
        // Whole scan lines are copied, so each moved row takes lineHeight full-width lines.
        const auto bytes = static_cast<std::size_t>(image.bytesPerLine());
        for (int row = 0; row < Rows; ++row)
            for (int line = 0; plan[row] >= 0 && line < lineHeight; ++line)
                std::memcpy(image.scanLine(row * lineHeight + line), shown.constScanLine(plan[row] * lineHeight + line),
                            bytes);
    }
    // Neighbouring rows to draw are grouped into one Draw call; each call copies the whole of
    // `after` into the display again.
    for (int row = 0; row < Rows; ++row) {
        if (plan[row] != Drawn)
            continue;
        int last = row;
        while (last + 1 < Rows && plan[last + 1] == Drawn)
            ++last;
        Draw(after, image, row, last);
        row = last;
    }
}

} // namespace kelmo::crt
