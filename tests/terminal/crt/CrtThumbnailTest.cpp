// Thumbnails of screens, drawn by the terminal display at a small font: what a whole drawing shows, a drawing of
// the changed rows only shows too.

#include "terminal/crt/TCrtThumbnail.h"
#include "terminal/crt/TWCrt.h"
#include "terminal/screenpack/encoder/SampleScreens.h"

#include <gtest/gtest.h>

namespace {

using kelmo::crt::TCrtThumbnail;
namespace sp = kelmo::screenpack;

// Passes the thumbnail only the first kScreenCells cells of the image.
std::span<const std::uint16_t> Shown(const sp::TScreenImage& image) {
    return std::span<const std::uint16_t>(image.Cells).first(sp::kScreenCells);
}

TEST(CrtThumbnail, TheSizeFollowsTheFontAndAWholeDrawingShowsTheScreensColours) {
    TCrtThumbnail small(5);
    TCrtThumbnail large(9);
    EXPECT_LT(small.Size().width(), large.Size().width());
    EXPECT_LT(small.Size().height(), large.Size().height());
    // The picture is a whole number of cells: 80 columns by 25 rows.
    EXPECT_EQ(small.Size().width() % 80, 0);
    EXPECT_EQ(small.Size().height() % 25, 0);

    sp::TScreenImage image;
    sp::FillBox(image, 0, 0, 79, 24, ' ', 0x1F);  // white on blue
    sp::FillBox(image, 0, 24, 79, 24, ' ', 0x40); // a red status line
    QImage picture = large.NewImage();
    large.Draw(Shown(image), picture);
    const auto& palette = kelmo::crt::TWCrt::TextPalette();
    // The attribute's high nibble is the background, so 0x1F paints palette 1 in the middle and
    // 0x40 paints palette 4 two pixels above the bottom, inside the last row.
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
    // Rows 7 to 8 are exactly the rows changed above, so drawing only them over the old picture
    // must give the whole new drawing.
    thumbnail.Draw(Shown(after), partial, 7, 8);
    QImage whole = thumbnail.NewImage();
    thumbnail.Draw(Shown(after), whole);
    EXPECT_EQ(partial, whole);

    // And the rows outside the range are left as they were.
    QImage untouched = thumbnail.NewImage();
    thumbnail.Draw(Shown(before), untouched);
    // Rows 0 to 0 hold no change, so rows 7 and 8 must still show the old screen.
    thumbnail.Draw(Shown(after), untouched, 0, 0);
    QImage original = thumbnail.NewImage();
    thumbnail.Draw(Shown(before), original);
    EXPECT_EQ(untouched, original);
}

// The screen moved by whole rows: scrolled up with a new last line, scrolled down, a row copied.
sp::TScreenImage Moved(const sp::TScreenImage& screen, int by) {
    // Each row takes row + by of the old screen. With by 1 everything moves up and row 24 is
    // blanked; with by -2 everything moves down and rows 0 and 1 are blanked, using grey-on-black
    // spaces.
    sp::TScreenImage moved = screen;
    for (int row = 0; row < 25; ++row) {
        const int from = row + by;
        for (int column = 0; column < 80; ++column)
            moved.At(static_cast<std::size_t>(column), static_cast<std::size_t>(row)) =
                from >= 0 && from < 25 ? screen.At(static_cast<std::size_t>(column), static_cast<std::size_t>(from))
                                       : sp::MakeCell(' ', 0x07);
    }
    return moved;
}

TEST(CrtThumbnail, ARedrawAfterAnyChangeShowsWhatAWholeDrawingShows) {
    const sp::TScreenImage listing = sp::DirectoryListingScreen();
    sp::TScreenImage scrolledUp = Moved(listing, 1);
    sp::PutText(scrolledUp, 0, 24, "nowy ostatni wiersz", 0x1E);
    sp::TScreenImage copiedRow = listing;
    // Copying row 3 over row 12 gives a row that matches another old row without any scroll.
    for (int column = 0; column < 80; ++column)
        copiedRow.At(static_cast<std::size_t>(column), 12) = listing.At(static_cast<std::size_t>(column), 3);
    struct Case {
        const char* name;
        sp::TScreenImage before;
        sp::TScreenImage after;
    };
    // The unchanged screen and the wholly different screen are the two extremes Redraw may meet.
    const std::vector<Case> cases = {
        {"scrolled up with a new last line", listing, scrolledUp}, {"scrolled down", listing, Moved(listing, -2)},
        {"a row copied into another", listing, copiedRow},         {"nothing changed", listing, listing},
        {"another screen", listing, sp::ColourTestScreen()},
    };
    TCrtThumbnail thumbnail(7);
    for (const Case& c : cases) {
        // Each case starts from its own new picture holding the old screen, so Redraw must bring
        // it to the new screen with no help from earlier cases.
        QImage redrawn = thumbnail.NewImage();
        thumbnail.Draw(Shown(c.before), redrawn);
        thumbnail.Redraw(Shown(c.before), Shown(c.after), redrawn);
        QImage whole = thumbnail.NewImage();
        thumbnail.Draw(Shown(c.after), whole);
        EXPECT_EQ(redrawn, whole) << c.name;
    }
}

} // namespace
