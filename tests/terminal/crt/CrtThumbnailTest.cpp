// Thumbnails of screens, drawn by the terminal display at a small font: what a whole drawing shows, a drawing of
// the changed rows only shows too.

#include "terminal/crt/TCrtThumbnail.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/encoder/SampleScreens.h"

#include <gtest/gtest.h>

namespace {

using kelmo::crt::TCrtThumbnail;
namespace sp = kelmo::screenpack;

std::span<const std::uint16_t> Shown(const sp::TScreenImage& image) {
    return std::span<const std::uint16_t>(image.Cells).first(sp::kScreenCells);
}

TEST(CrtThumbnail, TheSizeFollowsTheFontAndAWholeDrawingShowsTheScreensColours) {
    TCrtThumbnail small(5);
    TCrtThumbnail large(9);
    EXPECT_LT(small.Size().width(), large.Size().width());
    EXPECT_LT(small.Size().height(), large.Size().height());
    EXPECT_EQ(small.Size().width() % 80, 0);
    EXPECT_EQ(small.Size().height() % 25, 0);

    sp::TScreenImage image;
    sp::FillBox(image, 0, 0, 79, 24, ' ', 0x1F);  // white on blue
    sp::FillBox(image, 0, 24, 79, 24, ' ', 0x40); // a red status line
    QImage picture = large.NewImage();
    large.Draw(Shown(image), picture);
    const auto& palette = kelmo::crt::TWCrt::TextPalette();
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() / 2), palette[1].rgb());
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 2), palette[4].rgb());
}

TEST(CrtThumbnail, DrawingOnlyTheChangedRowsGivesTheWholeDrawing) {
    TCrtThumbnail thumbnail(7);
    const sp::TScreenImage before = sp::EditorScreen();
    sp::TScreenImage after = before;
    sp::PutText(after, 10, 7, "Zmieniony wiersz, ąćęłńóśźż", 0x4E);
    sp::PutText(after, 0, 8, "i następny", 0x70);

    QImage partial = thumbnail.NewImage();
    thumbnail.Draw(Shown(before), partial);
    thumbnail.Draw(Shown(after), partial, 7, 8);
    QImage whole = thumbnail.NewImage();
    thumbnail.Draw(Shown(after), whole);
    EXPECT_EQ(partial, whole);

    // And the rows outside the range are left as they were.
    QImage untouched = thumbnail.NewImage();
    thumbnail.Draw(Shown(before), untouched);
    thumbnail.Draw(Shown(after), untouched, 0, 0);
    QImage original = thumbnail.NewImage();
    thumbnail.Draw(Shown(before), original);
    EXPECT_EQ(untouched, original);
}

} // namespace
