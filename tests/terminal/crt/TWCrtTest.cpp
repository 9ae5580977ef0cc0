#include "terminal/crt/TWCrt.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace kelmo::crt {
namespace {

struct DrawnRun {
    int column;
    int row;
    std::uint8_t attr;
    QString text;
};

// Records every run the control draws, and draws it as usual.
class RecordingCrt : public TWCrt {
public:
    std::vector<DrawnRun> runs;

protected:
    void DrawRun(QPainter& painter, int column, int row, std::uint8_t attr, const QString& text) override {
        runs.push_back({column, row, attr, text});
        TWCrt::DrawRun(painter, column, row, attr, text);
    }
};

QImage Render(TWCrt& crt, const QRegion& region = QRegion()) {
    QImage image(crt.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    crt.render(&image, QPoint(), region);
    return image;
}

void Focus(TWCrt& crt, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
    QApplication::sendEvent(&crt, &event);
}

std::uint16_t CellWord(char c, std::uint8_t attr) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(c) | (attr << 8));
}

TEST(TWCrt, StartsWithTheDesignedDefaults) {
    TWCrt crt;
    EXPECT_EQ(crt.Columns(), 80);
    EXPECT_EQ(crt.Rows(), 24);
    EXPECT_EQ(crt.DefaultAttr(), 7);
    EXPECT_EQ(crt.X(), 1);
    EXPECT_EQ(crt.Y(), 1);
    EXPECT_FALSE(crt.Cursor());
    EXPECT_FALSE(crt.OwnerDraw());
    EXPECT_EQ(crt.LineBreak(), TLineBreak::CRLF);
    EXPECT_TRUE(crt.Font().fixedPitch());
    EXPECT_GT(crt.CharWidth(), 0);
    EXPECT_GT(crt.LineHeight(), crt.CharWidth());
    EXPECT_EQ(crt.size(), QSize(80 * crt.CharWidth(), 24 * crt.LineHeight()));
    EXPECT_EQ(crt.Cell(1, 1), 0x0720);
    EXPECT_EQ(crt.Cell(132, 25), 0x0720);
}

TEST(TWCrt, ColumnsAndRowsOutsideTheirRangeAreIgnored) {
    TWCrt crt;
    const QSize before = crt.size();
    for (int bad : {1, 133, 0, -5})
        crt.SetColumns(bad);
    for (int bad : {1, 26})
        crt.SetRows(bad);
    EXPECT_EQ(crt.Columns(), 80);
    EXPECT_EQ(crt.Rows(), 24);
    EXPECT_EQ(crt.size(), before);

    crt.SetColumns(132);
    crt.SetRows(25);
    EXPECT_EQ(crt.size(), QSize(132 * crt.CharWidth(), 25 * crt.LineHeight()));
    crt.SetColumns(2);
    crt.SetRows(2);
    EXPECT_EQ(crt.size(), QSize(2 * crt.CharWidth(), 2 * crt.LineHeight()));
}

TEST(TWCrt, ShrinkingPullsTheCursorBackInside) {
    TWCrt crt;
    crt.GotoXY(70, 20);
    crt.SetColumns(40);
    crt.SetRows(10);
    EXPECT_EQ(crt.X(), 40);
    EXPECT_EQ(crt.Y(), 10);
}

TEST(TWCrt, PaletteColoursSetTheDefaultAttribute) {
    TWCrt crt;
    crt.SetTextColor(QColor(0xC0, 0xC0, 0xC0)); // a system colour would be ignored; silver is palette 7
    crt.SetBackColor(QColor(0x00, 0x80, 0x80)); // teal
    EXPECT_EQ(crt.DefaultAttr(), 0x37);

    crt.SetBackColor(QColor(0x12, 0x34, 0x56)); // not in the palette
    EXPECT_EQ(crt.DefaultAttr(), 0x37);
    EXPECT_EQ(crt.palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));

    crt.SetTextColor(QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(crt.DefaultAttr(), 0x3E);
    crt.SetTextColor(QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(crt.DefaultAttr(), 0x3E);

    crt.Clear();
    EXPECT_EQ(crt.Cell(1, 1), 0x3E20);
    EXPECT_EQ(crt.Cell(132, 25), 0x3E20);
}

TEST(TWCrt, WriteBlockCopiesRowAfterRow) {
    TWCrt crt;
    const std::vector<std::uint16_t> cells = {CellWord('a', 0x1F), CellWord('b', 0x1F), CellWord('c', 0x4E),
                                              CellWord('d', 0x4E), CellWord('e', 0x70), CellWord('f', 0x70)};
    crt.WriteBlock(5, 3, 2, 3, cells);
    EXPECT_EQ(crt.Cell(5, 3), cells[0]);
    EXPECT_EQ(crt.Cell(6, 3), cells[1]);
    EXPECT_EQ(crt.Cell(5, 4), cells[2]);
    EXPECT_EQ(crt.Cell(6, 5), cells[5]);
    EXPECT_EQ(crt.Cell(7, 3), 0x0720);
    EXPECT_EQ(crt.Cell(5, 6), 0x0720);

    // A block running off the grid, or longer than the cells given, writes only what lies inside.
    crt.WriteBlock(131, 25, 3, 2, cells);
    EXPECT_EQ(crt.Cell(131, 25), cells[0]);
    EXPECT_EQ(crt.Cell(132, 25), cells[1]);
    crt.WriteBlock(1, 1, 10, 1, std::span<const std::uint16_t>(cells).first(2));
    EXPECT_EQ(crt.Cell(2, 1), cells[1]);
    EXPECT_EQ(crt.Cell(3, 1), 0x0720);

    // Starting left of or above the grid, and absurd sizes, are clipped the same way.
    crt.WriteBlock(0, 0, 2, 2, cells);
    EXPECT_EQ(crt.Cell(1, 1), cells[3]);
    crt.WriteBlock(1, 1, 1 << 30, 1 << 30, cells);
    EXPECT_EQ(crt.Cell(6, 1), cells[5]);

    crt.Clear();
    EXPECT_EQ(crt.Cell(5, 3), 0x0720);
}

TEST(TWCrt, GotoXYLimitsTheCursorAndPlacesTheCaret) {
    TWCrt crt;
    crt.SetRows(25);
    crt.show();
    crt.CreateCursor();
    const int cw = crt.CharWidth();
    const int lh = crt.LineHeight();
    EXPECT_EQ(crt.CaretHeight(), std::max(lh / 4, 3));

    // The station's column 0 and row 0 show under column 1, row 1 (counted from 0).
    crt.GotoXY(0, 0);
    EXPECT_EQ(crt.X(), 1);
    EXPECT_EQ(crt.Y(), 1);
    EXPECT_EQ(crt.CaretRect(), QRect(cw, 2 * lh - crt.CaretHeight() + 1, cw, crt.CaretHeight() - 1));

    crt.GotoXY(12, 7);
    EXPECT_EQ(crt.CaretRect().topLeft(), QPoint(12 * cw, 8 * lh - crt.CaretHeight() + 1));
    crt.GotoXY(500, 500);
    EXPECT_EQ(crt.X(), 80);
    EXPECT_EQ(crt.Y(), 25);
}

TEST(TWCrt, CaretNeedsAWindow) {
    TWCrt crt;
    crt.ShowCursor();
    EXPECT_FALSE(crt.CaretVisible());
    crt.show();
    crt.ShowCursor();
    EXPECT_TRUE(crt.CaretVisible());
    crt.HideCursor();
    EXPECT_FALSE(crt.CaretVisible());
}

TEST(TWCrt, CursorPropertyFollowsFocus) {
    TWCrt crt;
    crt.show();
    crt.HideCursor();
    Focus(crt, true);
    EXPECT_TRUE(crt.Focused());
    crt.SetCursor(true);
    EXPECT_TRUE(crt.CaretVisible());
    crt.SetCursor(false);
    EXPECT_FALSE(crt.CaretVisible());
    Focus(crt, false);
    crt.SetCursor(true);
    EXPECT_FALSE(crt.CaretVisible());
}

TEST(TWCrt, CaretIsDrawnUnderTheCursorCell) {
    TWCrt crt;
    crt.SetRows(25);
    crt.show();
    crt.GotoXY(3, 2);
    crt.ShowCursor();
    const QImage image = Render(crt);
    const QRect caret = crt.CaretRect();
    // Silver text on black: the caret bar is silver, the cell above it black.
    EXPECT_EQ(QColor(image.pixel(caret.center())), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(QColor(image.pixel(caret.center().x(), caret.top() - 2)), QColor(0, 0, 0));
}

TEST(TWCrt, ARowOfOneAttributeIsOneTextRun) {
    RecordingCrt crt;
    crt.SetRows(3);
    std::vector<std::uint16_t> row(80, CellWord('x', 0x1E));
    row[10] = CellWord('y', 0x4F);
    row[11] = CellWord('z', 0x4F);
    crt.WriteBlock(1, 2, 80, 1, row);
    Render(crt);
    ASSERT_EQ(crt.runs.size(), 5u); // row 1: one run; row 2: three runs; row 3: one run
    EXPECT_EQ(crt.runs[0].text.size(), 80);
    EXPECT_EQ(crt.runs[1].column, 0);
    EXPECT_EQ(crt.runs[1].text, QString(10, QLatin1Char('x')));
    EXPECT_EQ(crt.runs[2].column, 10);
    EXPECT_EQ(crt.runs[2].attr, 0x4F);
    EXPECT_EQ(crt.runs[2].text, QStringLiteral("yz"));
    EXPECT_EQ(crt.runs[3].column, 12);
    EXPECT_EQ(crt.runs[3].text.size(), 68);
}

TEST(TWCrt, OnlyCellsInTheClipRectangleArePainted) {
    RecordingCrt crt;
    const int cw = crt.CharWidth();
    const int lh = crt.LineHeight();
    // From the middle of column 4 to the middle of column 6, rows 2 to 3 (from 0).
    Render(crt, QRegion(QRect(4 * cw + cw / 2, 2 * lh + 1, 2 * cw, 2 * lh - 2)));
    ASSERT_EQ(crt.runs.size(), 2u);
    for (const DrawnRun& run : crt.runs) {
        EXPECT_EQ(run.column, 4);
        EXPECT_EQ(run.text.size(), 3);
    }
    EXPECT_EQ(crt.runs[0].row, 2);
    EXPECT_EQ(crt.runs[1].row, 3);
}

TEST(TWCrt, CellsAreDrawnThroughCodePage852InTheirColours) {
    RecordingCrt crt;
    crt.SetRows(2);
    const std::vector<std::uint16_t> cells = {0x4EA5, 0x4E86, 0x4EC9, 0x4E01};
    crt.WriteBlock(1, 1, 4, 1, cells);
    const QImage image = Render(crt);
    EXPECT_EQ(crt.runs[0].text, QStringLiteral("ąć╔☺"));
    // The cell background is maroon (4); the frame corner (drawn as a shape, so not smoothed) is yellow (E).
    const int cw = crt.CharWidth();
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0x80, 0, 0));
    bool yellow = false;
    for (int x = 2 * cw; x < 3 * cw && !yellow; ++x)
        for (int y = 0; y < crt.LineHeight() && !yellow; ++y)
            yellow = QColor(image.pixel(x, y)) == QColor(0xFF, 0xFF, 0);
    EXPECT_TRUE(yellow);
}

TEST(TWCrt, CharactersStayOnTheCellGridAlongARun) {
    // One run of 80 cells with a letter at column 0 and column 60: the second letter must be drawn inside cell 60,
    // however the font's fractional advance rounds.
    TWCrt crt;
    QFont font = TWCrt::DefaultFont();
    font.setPixelSize(14); // an advance of about 8.4 pixels: far from whole
    crt.SetFont(font);
    crt.SetRows(2);
    std::vector<std::uint16_t> row(80, CellWord(' ', 0x0F));
    row[0] = CellWord('W', 0x0F);
    row[60] = CellWord('W', 0x0F);
    crt.WriteBlock(1, 1, 80, 1, row);
    const QImage image = Render(crt);
    const int cw = crt.CharWidth();
    auto inkIn = [&](int column) {
        int ink = 0;
        for (int x = column * cw; x < (column + 1) * cw; ++x)
            for (int y = 0; y < crt.LineHeight(); ++y)
                ink += QColor(image.pixel(x, y)).lightness() > 128 ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkIn(60), 10);
    EXPECT_EQ(inkIn(58), 0);
    EXPECT_EQ(inkIn(62), 0);
}

// The frame drawn by FramesJoinAcrossCells, checked at the control's current cell size.
void ExpectJoinedFrame(const TWCrt& crt, const QImage& image) {
    const int cw = crt.CharWidth();
    const int lh = crt.LineHeight();
    const QColor white(0xFF, 0xFF, 0xFF);

    // The single line of row 1 runs unbroken from the left edge of cell 1 to the right edge of cell 2.
    const int middleY = lh + lh / 2;
    for (int x = cw; x < 3 * cw; ++x)
        ASSERT_EQ(QColor(image.pixel(x, middleY)), white) << x;
    // Both lines of the double vertical in column 0 run unbroken from row 0's corner to row 2's corner.
    auto column = [&](int x) {
        int y = 0;
        while (y < 3 * lh && QColor(image.pixel(x, y)) != white)
            ++y;
        int end = y;
        while (end < 3 * lh && QColor(image.pixel(x, end)) == white)
            ++end;
        return std::pair{y, end};
    };
    int outerX = 0;
    while (QColor(image.pixel(outerX, middleY)) != white)
        ++outerX;
    const auto [outerTop, outerEnd] = column(outerX);
    EXPECT_LT(outerTop, lh / 2);
    EXPECT_GT(outerEnd, 2 * lh + lh / 2 - 1);
    // The top double line meets the outer vertical line: the corner pixel is part of both.
    EXPECT_EQ(QColor(image.pixel(outerX, outerTop)), white);
    for (int x = outerX; x < 3 * cw; ++x)
        ASSERT_EQ(QColor(image.pixel(x, outerTop)), white) << x;
}

TEST(TWCrt, FramesJoinAcrossCells) {
    TWCrt crt;
    crt.SetRows(4);
    // ╔══╗ / ║──║ / ╚══╝ in code page 852, white on blue.
    const std::uint8_t a = 0x1F;
    const std::vector<std::uint16_t> cells = {
        CellWord('\xC9', a), CellWord('\xCD', a), CellWord('\xCD', a), CellWord('\xBB', a),
        CellWord('\xBA', a), CellWord('\xC4', a), CellWord('\xC4', a), CellWord('\xBA', a),
        CellWord('\xC8', a), CellWord('\xCD', a), CellWord('\xCD', a), CellWord('\xBC', a),
    };
    crt.WriteBlock(1, 1, 4, 3, cells);
    ExpectJoinedFrame(crt, Render(crt));
    // Drawn again at another cell size: nothing of the smaller cells is reused.
    QFont big = TWCrt::DefaultFont();
    big.setPixelSize(27);
    crt.SetFont(big);
    ExpectJoinedFrame(crt, Render(crt));
}

TEST(TWCrt, ChangingTheFontRefitsTheControl) {
    TWCrt crt;
    crt.SetRows(25);
    const QSize small = crt.size();
    QFont big = TWCrt::DefaultFont();
    big.setPixelSize(30);
    crt.SetFont(big);
    EXPECT_GT(crt.CharWidth(), small.width() / 80);
    EXPECT_EQ(crt.size(), QSize(80 * crt.CharWidth(), 25 * crt.LineHeight()));
    EXPECT_TRUE(crt.Font().fixedPitch());
}

TEST(TWCrt, OwnerDrawNeitherPaintsNorRefits) {
    RecordingCrt crt;
    crt.SetOwnerDraw(true);
    const QSize before = crt.size();
    QFont big = TWCrt::DefaultFont();
    big.setPixelSize(30);
    crt.SetFont(big);
    EXPECT_EQ(crt.size(), before);
    Render(crt);
    EXPECT_TRUE(crt.runs.empty());
}

TEST(TWCrt, StoredOnlyProperties) {
    TWCrt crt;
    QFont printer(QStringLiteral("DejaVu Sans Mono"), 12);
    crt.SetPrinterFont(printer);
    crt.SetLineBreak(TLineBreak::CR);
    EXPECT_EQ(crt.PrinterFont(), printer);
    EXPECT_EQ(crt.LineBreak(), TLineBreak::CR);
    EXPECT_EQ(crt.Font80().family(), crt.Font().family());
}

} // namespace
} // namespace kelmo::crt
