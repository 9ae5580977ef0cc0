/*
 * A widget that holds a 132 x 25 grid of cell words and paints the Columns x Rows part that shows.
 * Painting splits each row into runs of one attribute; a run's text is drawn as a glyph run from a
 * code page 852 glyph table, with a laid-out text fallback, and box and block characters come from
 * cached tiles. A font change recomputes the cell size, glyph table, tile cache, widget size and
 * caret. The caret is a bar that a timer blinks, and mouse events are passed on as signals in
 * widget pixels.
 */
#include "terminal/crt/TWCrt.h"

#include "terminal/crt/CellGraphics.h"
#include "terminal/screenpack/Cp852.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace kelmo::crt {

namespace {

constexpr std::uint16_t kBlank = 0x20;
// Code page 852 reaches no character past the block elements (U+25xx).
constexpr std::size_t kGlyphTableSize = 0x2600;
// Tiles of box-drawing characters kept at most; a screen uses a few dozen.
constexpr qsizetype kMaxGraphicTiles = 4096;

// The low byte is a code page 852 character code, turned into its Unicode character.
QChar CellChar(std::uint16_t cell) {
    return QChar(screenpack::Cp852ToUnicode(static_cast<std::uint8_t>(cell & 0xFF)));
}
// The high byte: the high nibble picks the background colour, the low nibble the foreground.
std::uint8_t CellAttr(std::uint16_t cell) {
    return static_cast<std::uint8_t>(cell >> 8);
}

// Only an exact RGB match with one of the 16 palette colours gives an index; any other colour
// gives -1.
int PaletteIndex(const QColor& color) {
    const auto& palette = TWCrt::TextPalette();
    for (int i = 0; i < 16; ++i)
        if (palette[static_cast<std::size_t>(i)].rgb() == color.rgb())
            return i;
    return -1;
}

} // namespace

TWCrt::TWCrt(QWidget* parent) : QWidget(parent) {
    // Every pixel of the cells is painted, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Colours start from the widget palette; the default attribute stays 7 until a palette colour
    // is set.
    backColor_ = palette().color(QPalette::Window);
    textColor_ = palette().color(QPalette::WindowText);
    const QFont initial = DefaultFont();
    printerFont_ = font80_ = font132_ = initial;
    // SetFont works out the cell size before anything is painted; its caret set-up does nothing
    // until the native window exists, so the caret stays pending.
    SetFont(initial);
    Clear();
}

TWCrt::~TWCrt() {
    caretTimer_.stop();
}

const std::array<QColor, 16>& TWCrt::TextPalette() {
    static const std::array<QColor, 16> palette = {
        QColor(0x00, 0x00, 0x00), QColor(0x00, 0x00, 0x80), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x80, 0x80),
        QColor(0x80, 0x00, 0x00), QColor(0x80, 0x00, 0x80), QColor(0x80, 0x80, 0x00), QColor(0xC0, 0xC0, 0xC0),
        QColor(0x80, 0x80, 0x80), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0xFF, 0x00), QColor(0x00, 0xFF, 0xFF),
        QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x00, 0xFF), QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0xFF, 0xFF),
    };
    return palette;
}

QFont TWCrt::DefaultFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(15);
    return font;
}

void TWCrt::Clear() {
    // The whole 132 x 25 grid is filled, not only the visible Columns x Rows.
    grid_.fill(static_cast<std::uint16_t>(kBlank | (defaultAttr_ << 8)));
    x_ = 1;
    y_ = 1;
    ApplyBackgroundColor();
    update();
}

void TWCrt::WriteBlock(int x, int y, int columns, int rows, std::span<const std::uint16_t> cells) {
    if (columns <= 0 || rows <= 0)
        return;
    // The part of the block inside the grid (0-based, end exclusive); 64-bit so that no int can overflow.
    const long long firstColumn = std::max(0LL, 1LL - x);
    const long long endColumn = std::min<long long>(columns, kGridColumns - (x - 1LL));
    const long long firstRow = std::max(0LL, 1LL - y);
    const long long endRow = std::min<long long>(rows, kGridRows - (y - 1LL));
    if (firstColumn >= endColumn || firstRow >= endRow)
        return;
    for (long long r = firstRow; r < endRow; ++r) {
        for (long long c = firstColumn; c < endColumn; ++c) {
            const auto source = static_cast<unsigned long long>(r * columns + c);
            // Source indices grow along a row, so once one is past the span the rest of that row
            // is too.
            if (source >= cells.size())
                break;
            grid_[static_cast<std::size_t>((y - 1LL + r) * kGridColumns + (x - 1LL + c))] = cells[source];
        }
    }
    // Only the pixels of the written cells are repainted; cells past Columns fall outside the
    // widget.
    update(QRect(
        static_cast<int>(x - 1LL + firstColumn) * charWidth_, static_cast<int>(y - 1LL + firstRow) * lineHeight_,
        static_cast<int>(endColumn - firstColumn) * charWidth_, static_cast<int>(endRow - firstRow) * lineHeight_));
}

std::uint16_t TWCrt::Cell(int x, int y) const {
    if (x < 1 || x > kGridColumns || y < 1 || y > kGridRows)
        return 0;
    return grid_[static_cast<std::size_t>((y - 1) * kGridColumns + (x - 1))];
}

// The old and new caret areas are repainted only when the caret moved.
void TWCrt::GotoXY(int x, int y) {
    const QRect before = CaretRect();
    x_ = std::clamp(x, 1, columns_);
    y_ = std::clamp(y, 1, rows_);
    if (CaretRect() != before) {
        update(before);
        update(CaretRect());
    }
}

// x_ and y_ are used as 0-based here, so the caret sits one cell right and one row down from cell
// X, Y counted from 1. The bar covers the bottom caretHeight_ - 1 pixel rows of that cell: with
// lineHeight 16, caretHeight 4 and y_ 1, it runs from 29 to 31.
QRect TWCrt::CaretRect() const {
    return QRect(x_ * charWidth_, (y_ + 1) * lineHeight_ - caretHeight_ + 1, charWidth_, caretHeight_ - 1);
}

// Nothing happens before the native window exists, so caretPending_ stays set. The bar is a
// quarter of the line and at least 3 pixels: 4 for a 16-pixel line.
void TWCrt::CreateCursor() {
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    caretHeight_ = std::max(lineHeight_ / 4, 3);
    GotoXY(x_, y_);
    caretPending_ = false;
    caretShown_ = true;
    UpdateCaret();
}

void TWCrt::ShowCursor() {
    if (!testAttribute(Qt::WA_WState_Created))
        return;
    // A caret made pending by a font change is sized first.
    if (caretPending_)
        CreateCursor();
    caretShown_ = true;
    UpdateCaret();
}

void TWCrt::HideCursor() {
    // CreateCursor checks for the native window itself, so hiding before it exists only clears
    // caretShown_.
    if (caretPending_)
        CreateCursor();
    caretShown_ = false;
    UpdateCaret();
}

void TWCrt::UpdateCaret() {
    // Every change starts the blink on its visible phase.
    caretBlinkOn_ = true;
    UpdateCaretTimer();
    update(CaretRect());
}

void TWCrt::UpdateCaretTimer() {
    const int flash = QApplication::cursorFlashTime();
    // A timer at half the flash time toggles the caret; with a flash time of 0 it stays on without
    // blinking.
    if (caretShown_ && flash > 0)
        caretTimer_.start(flash / 2, this);
    else
        caretTimer_.stop();
}

void TWCrt::timerEvent(QTimerEvent* event) {
    // Other timers go to the base class.
    if (event->timerId() != caretTimer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    caretBlinkOn_ = !caretBlinkOn_;
    update(CaretRect());
}

void TWCrt::FontChanged() {
    // The caret is sized from the cell, so it is made anew for the new font.
    update(CaretRect());
    caretPending_ = true;
    caretShown_ = false;
    caretTimer_.stop();

    const QFont current = QWidget::font();
    const QFontMetricsF exact(current);
    // The cell width is the rounded advance of M; an advance of 9.3 gives 9 pixels and a letter
    // spacing of -0.3.
    const qreal advance = exact.horizontalAdvance(QLatin1Char('M'));
    charWidth_ = std::max(1, qRound(advance));
    // Glyph advances of a scalable font are fractional; spacing makes every character exactly one cell wide, so a
    // run drawn as one string stays on the cell grid.
    letterSpacing_ = charWidth_ - advance;
    const QFontMetrics metrics(current);
    // Leading is added so that rows do not touch.
    lineHeight_ = std::max(1, metrics.height() + metrics.leading());
    ascent_ = metrics.ascent();
    MapGlyphs();
    // Tiles are drawn at the cell size, so a new size makes all of them stale.
    graphicTiles_.clear();

    FitToCells();
    // The caret is made after the size is set, from the new line height.
    CreateCursor();
    update();
}

void TWCrt::MapGlyphs() {
    rawFont_ = QRawFont::fromFont(QWidget::font());
    glyphRun_.setRawFont(rawFont_);
    // Every entry starts at 0, meaning no glyph; with an invalid raw font all stay 0 and every
    // text run falls back to drawText.
    glyphOf_.assign(kGlyphTableSize, 0);
    if (!rawFont_.isValid())
        return;
    // Each of the 256 code page bytes is mapped, but only characters below the table size that
    // give exactly one glyph are kept.
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char16_t ch = screenpack::Cp852ToUnicode(static_cast<std::uint8_t>(byte));
        const QList<quint32> glyphs = rawFont_.glyphIndexesForString(QString(QChar(ch)));
        if (ch < kGlyphTableSize && glyphs.size() == 1)
            glyphOf_[ch] = glyphs.front();
    }
}

void TWCrt::FitToCells() {
    // In owner-draw mode the owner sizes the widget.
    if (ownerDraw_)
        return;
    setFixedSize(columns_ * charWidth_, rows_ * lineHeight_);
}

QSize TWCrt::sizeHint() const {
    return QSize(columns_ * charWidth_, rows_ * lineHeight_);
}

void TWCrt::SetFont(const QFont& font) {
    QFont fixed = font;
    // The station's screen is a grid of equal cells; a proportional font would break it.
    fixed.setFixedPitch(true);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setKerning(false);
    QWidget::setFont(fixed);
    FontChanged();
}

void TWCrt::SetBackColor(const QColor& color) {
    backColor_ = color;
    // Only a palette colour changes the default attribute: dark blue is index 1, so attribute 0x07
    // becomes 0x17.
    if (const int index = PaletteIndex(color); index >= 0)
        defaultAttr_ = static_cast<std::uint8_t>((defaultAttr_ & 0x0F) | (index << 4));
    ApplyBackgroundColor();
    update();
}

void TWCrt::SetTextColor(const QColor& color) {
    // Like SetBackColor, only a palette colour changes the default attribute; here the low nibble,
    // with no repaint.
    textColor_ = color;
    if (const int index = PaletteIndex(color); index >= 0)
        defaultAttr_ = static_cast<std::uint8_t>((defaultAttr_ & 0xF0) | index);
}

void TWCrt::ApplyBackgroundColor() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, backColor_);
    setPalette(pal);
}

void TWCrt::SetColumns(int columns) {
    // Widths outside 2..132 are ignored; the cursor is clamped again into the new width.
    if (columns < 2 || columns > kGridColumns)
        return;
    columns_ = columns;
    if (!ownerDraw_)
        setFixedWidth(columns_ * charWidth_);
    GotoXY(x_, y_);
    update();
}

void TWCrt::SetRows(int rows) {
    // Heights outside 2..25 are ignored; the cursor is clamped again into the new height.
    if (rows < 2 || rows > kGridRows)
        return;
    rows_ = rows;
    if (!ownerDraw_)
        setFixedHeight(rows_ * lineHeight_);
    GotoXY(x_, y_);
    update();
}

void TWCrt::SetCursor(bool cursor) {
    // The caret shows only while the widget has focus and the cursor is on.
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (focused_ && cursor_)
        ShowCursor();
    else
        HideCursor();
}

void TWCrt::paintEvent(QPaintEvent* event) {
    if (ownerDraw_)
        return;
    QPainter painter(this);
    // The device pixel ratio is kept for GraphicTile, so that tiles match the surface being
    // painted.
    paintRatio_ = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QRect clip = event->rect();
    painter.fillRect(clip, backColor_);

    // The cells that meet the clip: a clip from x 20, 10 wide, with 8-pixel cells gives columns 2
    // and 3.
    const int c0 = std::max(0, clip.left() / charWidth_);
    const int c1 = std::min(columns_, (clip.left() + clip.width() + charWidth_ - 1) / charWidth_);
    const int r0 = std::max(0, clip.top() / lineHeight_);
    const int r1 = std::min(rows_, (clip.top() + clip.height() + lineHeight_ - 1) / lineHeight_);

    QFont drawFont = QWidget::font();
    // The letter spacing keeps each character exactly one cell wide in the fallback drawText.
    drawFont.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing_);
    painter.setFont(drawFont);

    QString run;
    run.reserve(kGridColumns);
    for (int row = r0; row < r1; ++row) {
        const std::uint16_t* cells = grid_.data() + row * kGridColumns;
        int start = c0;
        // Neighbouring cells with one attribute form a single run and one draw.
        while (start < c1) {
            const std::uint8_t attr = CellAttr(cells[start]);
            int end = start + 1;
            while (end < c1 && CellAttr(cells[end]) == attr)
                ++end;
            run.clear();
            for (int c = start; c < end; ++c)
                run.append(CellChar(cells[c]));
            DrawRun(painter, start, row, attr, run);
            start = end;
        }
    }

    if (caretShown_ && caretBlinkOn_ && CaretRect().intersects(clip)) {
        // Cell counts from 1, so x_ + 1, y_ + 1 is the cell the caret lies under; the bar takes
        // that cell's foreground colour, and palette 0 outside the grid.
        const std::uint16_t under = Cell(x_ + 1, y_ + 1);
        painter.fillRect(CaretRect(), TextPalette()[CellAttr(under) & 0x0F]);
    }
}

void TWCrt::DrawRun(QPainter& painter, int column, int row, std::uint8_t attr, const QString& text) {
    const QColor& background = TextPalette()[attr >> 4];
    const QColor& foreground = TextPalette()[attr & 0x0F];
    const int left = column * charWidth_;
    const int top = row * lineHeight_;
    // The whole run's background is filled first; text and tiles are drawn on top of it.
    painter.fillRect(QRect(left, top, static_cast<int>(text.size()) * charWidth_, lineHeight_), background);

    // Runs of only spaces and no-break spaces skip text drawing.
    bool hasGraphics = false;
    bool hasText = false;
    for (const QChar ch : text) {
        if (IsCellGraphic(ch.unicode()))
            hasGraphics = true;
        else if (ch != QLatin1Char(' ') && ch != QChar(0xA0))
            hasText = true;
    }
    // DrawGlyphs draws nothing when it fails, so the fallback never draws a character twice.
    if (hasText && !DrawGlyphs(painter, left, top, text, foreground)) {
        // A character the font lacks: the text is laid out, so that a fallback font can supply it.
        QString glyphs = text;
        for (QChar& ch : glyphs)
            if (IsCellGraphic(ch.unicode()))
                ch = QLatin1Char(' ');
        painter.setPen(foreground);
        painter.drawText(QPoint(left, top + ascent_), glyphs);
    }
    if (hasGraphics) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t ch = text[i].unicode();
            if (IsCellGraphic(ch))
                painter.drawImage(QPoint(left + static_cast<int>(i) * charWidth_, top), GraphicTile(ch, attr));
        }
    }
}

bool TWCrt::DrawGlyphs(QPainter& painter, int left, int top, const QString& text, const QColor& foreground) {
    // The buffers are members, reused on every run.
    runGlyphs_.clear();
    runPositions_.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // Blanks and graphic characters get no glyph, but their cells still count toward later
        // positions.
        if (ch == u' ' || ch == u'\u00A0' || IsCellGraphic(ch))
            continue;
        const quint32 glyph = ch < glyphOf_.size() ? glyphOf_[ch] : 0;
        if (glyph == 0)
            return false;
        runGlyphs_.push_back(glyph);
        // Positions are relative to the run: character i sits i cells right of left.
        runPositions_.emplace_back(static_cast<qreal>(i * charWidth_), 0.0);
    }
    glyphRun_.setRawData(runGlyphs_.data(), runPositions_.data(), static_cast<int>(runGlyphs_.size()));
    painter.setPen(foreground);
    painter.drawGlyphRun(QPointF(left, top + ascent_), glyphRun_);
    return true;
}

const QImage& TWCrt::GraphicTile(char16_t ch, std::uint8_t attr) {
    // A change of pixel ratio or a full cache clears it.
    const qreal pixelRatio = paintRatio_;
    if (pixelRatio != tileRatio_ || graphicTiles_.size() >= kMaxGraphicTiles) {
        graphicTiles_.clear();
        tileRatio_ = pixelRatio;
    }
    // The key is the character shifted left 8 bits with the attribute in the low 8, so each colour
    // pair has its own tile.
    const quint32 key = static_cast<quint32>(ch) << 8 | attr;
    auto found = graphicTiles_.constFind(key);
    if (found != graphicTiles_.constEnd())
        return *found;
    const QColor& background = TextPalette()[attr >> 4];
    const QColor& foreground = TextPalette()[attr & 0x0F];
    // The tile is made in device pixels: a 9 x 18 cell at ratio 2 gives 18 x 36. The returned
    // reference is for immediate use, since a later call may clear the cache.
    QImage tile(QSize(charWidth_, lineHeight_) * pixelRatio, QImage::Format_RGB32);
    tile.setDevicePixelRatio(pixelRatio);
    tile.fill(background);
    QPainter painter(&tile);
    DrawCellGraphic(painter, QRect(0, 0, charWidth_, lineHeight_), ch, foreground, background);
    painter.end();
    return *graphicTiles_.insert(key, tile);
}

void TWCrt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In owner-draw mode a resize leaves the metrics alone.
    if (!ownerDraw_)
        FontChanged();
}

void TWCrt::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FontChanged();
}

void TWCrt::focusInEvent(QFocusEvent* event) {
    focused_ = true;
    QWidget::focusInEvent(event);
}

void TWCrt::focusOutEvent(QFocusEvent* event) {
    focused_ = false;
    QWidget::focusOutEvent(event);
}

// Tab and Backtab belong to the station, not to focus moving.
bool TWCrt::focusNextPrevChild(bool) {
    // Returning false keeps Tab and Backtab as key events for the widget.
    return false;
}

void TWCrt::mousePressEvent(QMouseEvent* event) {
    // Coordinates are widget pixels, not cells.
    const QPoint pos = event->position().toPoint();
    emit OnMouseDown(event->button(), event->modifiers(), pos.x(), pos.y());
}

void TWCrt::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), pos.x(), pos.y());
}

void TWCrt::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit OnMouseUp(event->button(), event->modifiers(), pos.x(), pos.y());
    // A click counts only when the button is released inside the widget.
    if (rect().contains(pos))
        emit OnClick();
}

void TWCrt::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    emit OnDblClick();
}

} // namespace kelmo::crt
