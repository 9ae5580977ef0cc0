#pragma once
// A PC text screen: a grid of character cells with PC text attributes, drawn with a fixed-pitch font through the
// code page 852 table, and a caret bar across the bottom of the cursor cell. It shows cells it is given and does
// not interpret text, escape sequences or scrolling.

#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QWidget>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kelmo::crt {

enum class TLineBreak { CRLF, CR };

class TWCrt : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(QFont PrinterFont READ PrinterFont WRITE SetPrinterFont)
    Q_PROPERTY(QFont Font80 READ Font80 WRITE SetFont80)
    Q_PROPERTY(QFont Font132 READ Font132 WRITE SetFont132)
    Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QColor TextColor READ TextColor WRITE SetTextColor)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
    Q_PROPERTY(int Rows READ Rows WRITE SetRows)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(bool Cursor READ Cursor WRITE SetCursor)

public:
    static constexpr int kGridColumns = 132;
    static constexpr int kGridRows = 25;

    explicit TWCrt(QWidget* parent = nullptr);
    ~TWCrt() override;

    // The 16 colours that attribute nibbles select.
    static const std::array<QColor, 16>& TextPalette();
    // The font used unless another is set: DejaVu Sans Mono, which has the code page 852 letters and box drawing.
    static QFont DefaultFont();

    // Every cell of the whole grid becomes a blank with DefaultAttr; the cursor goes to 1, 1.
    void Clear();
    // Copies columns x rows cell words (character low byte, attribute high byte), row after row, to column x, row y
    // (both from 1). Cells outside the 132 x 25 grid, and words missing from cells, are left alone.
    void WriteBlock(int x, int y, int columns, int rows, std::span<const std::uint16_t> cells);
    // X limited to 1..Columns, Y to 1..Rows; the caret goes under cell X, Y counted from 0, so that a station cursor
    // (counted from 0) lands under its cell, except that column 0 and row 0 show as 1.
    void GotoXY(int x, int y);
    void CreateCursor();
    virtual void ShowCursor();
    void HideCursor();
    // Re-reads the cell size from Font and refits the control to Columns x Rows cells.
    void FontChanged();

    std::uint16_t Cell(int x, int y) const; // from 1; 0 outside the grid
    int X() const { return x_; }
    int Y() const { return y_; }
    std::uint8_t DefaultAttr() const { return defaultAttr_; }
    void SetDefaultAttr(std::uint8_t attr) { defaultAttr_ = attr; }
    int CharWidth() const { return charWidth_; }
    int LineHeight() const { return lineHeight_; }
    int CaretHeight() const { return caretHeight_; }
    // The caret rectangle in widget pixels, and whether it is currently shown (blinking aside).
    QRect CaretRect() const;
    bool CaretVisible() const { return caretShown_; }
    bool Focused() const { return focused_; }

    QFont Font() const { return QWidget::font(); }
    void SetFont(const QFont& font);
    QFont PrinterFont() const { return printerFont_; }
    void SetPrinterFont(const QFont& font) { printerFont_ = font; }
    QFont Font80() const { return font80_; }
    void SetFont80(const QFont& font) { font80_ = font; }
    QFont Font132() const { return font132_; }
    void SetFont132(const QFont& font) { font132_ = font; }
    QColor BackColor() const { return backColor_; }
    void SetBackColor(const QColor& color);
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& color);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int Rows() const { return rows_; }
    void SetRows(int rows);
    bool OwnerDraw() const { return ownerDraw_; }
    void SetOwnerDraw(bool ownerDraw) { ownerDraw_ = ownerDraw; }
    TLineBreak LineBreak() const { return lineBreak_; }
    void SetLineBreak(TLineBreak lineBreak) { lineBreak_ = lineBreak; }
    bool Cursor() const { return cursor_; }
    void SetCursor(bool cursor);

    QSize sizeHint() const override;

signals:
    void OnClick();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseMove(Qt::KeyboardModifiers modifiers, int x, int y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

protected:
    // Draws one run of neighbouring cells of a row that share an attribute: a single text draw of the run, with
    // box-drawing and block characters drawn as shapes that fill the cell so that frames join.
    virtual void DrawRun(QPainter& painter, int column, int row, std::uint8_t attr, const QString& text);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FitToCells();
    void UpdateCaret();
    void UpdateCaretTimer();
    void ApplyBackgroundColor();
    // The glyphs of the font for the characters of code page 852, so that a run is drawn at its cells without
    // laying the text out again on every paint.
    void MapGlyphs();
    // Draws a run's characters as glyphs placed on their cells; false when the font lacks one of them.
    bool DrawGlyphs(QPainter& painter, int left, int top, const QString& text, const QColor& foreground);
    // A box-drawing or block character drawn once per colour pair and cell size, then copied.
    const QImage& GraphicTile(char16_t ch, std::uint8_t attr);

    std::array<std::uint16_t, kGridColumns * kGridRows> grid_{}; // row-major, from 0
    int x_ = 1;
    int y_ = 1;
    std::uint8_t defaultAttr_ = 7;
    int charWidth_ = 8;
    int lineHeight_ = 16;
    int caretHeight_ = 4;
    bool caretPending_ = true;
    bool caretShown_ = false;
    bool caretBlinkOn_ = true;
    bool focused_ = false;
    QFont printerFont_;
    QFont font80_;
    QFont font132_;
    QColor backColor_;
    QColor textColor_;
    int columns_ = 80;
    int rows_ = 24;
    bool ownerDraw_ = false;
    TLineBreak lineBreak_ = TLineBreak::CRLF;
    bool cursor_ = false;
    qreal letterSpacing_ = 0;
    QBasicTimer caretTimer_;
    QRawFont rawFont_;
    QGlyphRun glyphRun_;
    int ascent_ = 0;
    std::vector<quint32> glyphOf_; // by UTF-16 code unit; 0 when the font has no glyph for it
    std::vector<quint32> runGlyphs_;
    std::vector<QPointF> runPositions_;
    QHash<quint32, QImage> graphicTiles_; // by character and attribute
    qreal tileRatio_ = 1;
    qreal paintRatio_ = 1; // of the device being painted
};

} // namespace kelmo::crt
