#include "terminal/crt/CellGraphics.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kelmo::crt {

namespace {

// Line weight of each arm of a box-drawing character: 0 none, 1 single, 2 double.
struct Arms {
    std::uint8_t left, right, up, down;
};

constexpr Arms kNone{0, 0, 0, 0};

Arms ArmsOf(char16_t ch) {
    switch (ch) {
    case u'\u2500':
        return {1, 1, 0, 0}; // ─
    case u'\u2502':
        return {0, 0, 1, 1}; // │
    case u'\u250C':
        return {0, 1, 0, 1}; // ┌
    case u'\u2510':
        return {1, 0, 0, 1}; // ┐
    case u'\u2514':
        return {0, 1, 1, 0}; // └
    case u'\u2518':
        return {1, 0, 1, 0}; // ┘
    case u'\u251C':
        return {0, 1, 1, 1}; // ├
    case u'\u2524':
        return {1, 0, 1, 1}; // ┤
    case u'\u252C':
        return {1, 1, 0, 1}; // ┬
    case u'\u2534':
        return {1, 1, 1, 0}; // ┴
    case u'\u253C':
        return {1, 1, 1, 1}; // ┼
    case u'\u2550':
        return {2, 2, 0, 0}; // ═
    case u'\u2551':
        return {0, 0, 2, 2}; // ║
    case u'\u2552':
        return {0, 2, 0, 1}; // ╒
    case u'\u2553':
        return {0, 1, 0, 2}; // ╓
    case u'\u2554':
        return {0, 2, 0, 2}; // ╔
    case u'\u2555':
        return {2, 0, 0, 1}; // ╕
    case u'\u2556':
        return {1, 0, 0, 2}; // ╖
    case u'\u2557':
        return {2, 0, 0, 2}; // ╗
    case u'\u2558':
        return {0, 2, 1, 0}; // ╘
    case u'\u2559':
        return {0, 1, 2, 0}; // ╙
    case u'\u255A':
        return {0, 2, 2, 0}; // ╚
    case u'\u255B':
        return {2, 0, 1, 0}; // ╛
    case u'\u255C':
        return {1, 0, 2, 0}; // ╜
    case u'\u255D':
        return {2, 0, 2, 0}; // ╝
    case u'\u255E':
        return {0, 2, 1, 1}; // ╞
    case u'\u255F':
        return {0, 1, 2, 2}; // ╟
    case u'\u2560':
        return {0, 2, 2, 2}; // ╠
    case u'\u2561':
        return {2, 0, 1, 1}; // ╡
    case u'\u2562':
        return {1, 0, 2, 2}; // ╢
    case u'\u2563':
        return {2, 0, 2, 2}; // ╣
    case u'\u2564':
        return {2, 2, 0, 1}; // ╤
    case u'\u2565':
        return {1, 1, 0, 2}; // ╥
    case u'\u2566':
        return {2, 2, 0, 2}; // ╦
    case u'\u2567':
        return {2, 2, 1, 0}; // ╧
    case u'\u2568':
        return {1, 1, 2, 0}; // ╨
    case u'\u2569':
        return {2, 2, 2, 0}; // ╩
    case u'\u256A':
        return {2, 2, 1, 1}; // ╪
    case u'\u256B':
        return {1, 1, 2, 2}; // ╫
    case u'\u256C':
        return {2, 2, 2, 2}; // ╬
    default:
        return kNone;
    }
}

bool IsBlock(char16_t ch) {
    switch (ch) {
    case u'\u2580':
    case u'\u2584':
    case u'\u2588':
    case u'\u258C':
    case u'\u2590':
    case u'\u2591':
    case u'\u2592':
    case u'\u2593':
        return true;
    default:
        return false;
    }
}

QColor Blend(const QColor& fg, const QColor& bg, int fgPercent) {
    auto mix = [fgPercent](int f, int b) { return (f * fgPercent + b * (100 - fgPercent)) / 100; };
    return QColor(mix(fg.red(), bg.red()), mix(fg.green(), bg.green()), mix(fg.blue(), bg.blue()));
}

void DrawBlock(QPainter& p, const QRect& cell, char16_t ch, const QColor& fg, const QColor& bg) {
    const int halfH = cell.height() / 2;
    const int halfW = cell.width() / 2;
    switch (ch) {
    case u'\u2580':
        p.fillRect(QRect(cell.left(), cell.top(), cell.width(), halfH), fg);
        break;
    case u'\u2584':
        p.fillRect(QRect(cell.left(), cell.top() + halfH, cell.width(), cell.height() - halfH), fg);
        break;
    case u'\u2588':
        p.fillRect(cell, fg);
        break;
    case u'\u258C':
        p.fillRect(QRect(cell.left(), cell.top(), halfW, cell.height()), fg);
        break;
    case u'\u2590':
        p.fillRect(QRect(cell.left() + halfW, cell.top(), cell.width() - halfW, cell.height()), fg);
        break;
    case u'\u2591':
        p.fillRect(cell, Blend(fg, bg, 25));
        break;
    case u'\u2592':
        p.fillRect(cell, Blend(fg, bg, 50));
        break;
    case u'\u2593':
        p.fillRect(cell, Blend(fg, bg, 75));
        break;
    default:
        break;
    }
}

// Geometry shared by all arms of one cell. Lines are t pixels thick; the two lines of a double arm lie d pixels
// either side of the cell's centre line. Every arm reaches the cell edge, so neighbours meet edge to edge.
struct Geometry {
    int left, top, right, bottom; // right and bottom exclusive
    int cx, cy, t, d;
};

void HorizontalLine(QPainter& p, const Geometry& g, int y, int x0, int x1, const QColor& c) {
    if (x1 > x0)
        p.fillRect(QRect(x0, y - g.t / 2, x1 - x0, g.t), c);
}

void VerticalLine(QPainter& p, const Geometry& g, int x, int y0, int y1, const QColor& c) {
    if (y1 > y0)
        p.fillRect(QRect(x - g.t / 2, y0, g.t, y1 - y0), c);
}

// Where the near end of one line of a double arm stops. "Same side" is the perpendicular arm on the side of this
// line (the upper line meets the up arm), "other side" the perpendicular arm on the far side.
int DoubleLineEnd(const Geometry& g, int centre, int sameSide, int otherSide, bool outward) {
    const int sign = outward ? 1 : -1;
    if (sameSide == 2)
        return centre + sign * g.d; // inner corner: stop at the perpendicular arm's near line
    if (otherSide == 2)
        return centre - sign * g.d; // outer corner: run on to the perpendicular arm's far line
    return centre;                  // straight through, or meeting a single line at the centre
}

void DrawArms(QPainter& p, const QRect& cell, Arms a, const QColor& fg) {
    Geometry g{};
    g.left = cell.left();
    g.top = cell.top();
    g.right = cell.left() + cell.width();
    g.bottom = cell.top() + cell.height();
    g.cx = g.left + cell.width() / 2;
    g.cy = g.top + cell.height() / 2;
    g.t = std::max(1, cell.width() / 9);
    g.d = std::max(g.t + 1, cell.width() / 4);
    const int half = g.t / 2;
    const int rest = g.t - half;

    // Single arms reach just past the centre so that corners close.
    if (a.left == 1)
        HorizontalLine(p, g, g.cy, g.left, g.cx + rest, fg);
    if (a.right == 1)
        HorizontalLine(p, g, g.cy, g.cx - half, g.right, fg);
    if (a.up == 1)
        VerticalLine(p, g, g.cx, g.top, g.cy + rest, fg);
    if (a.down == 1)
        VerticalLine(p, g, g.cx, g.cy - half, g.bottom, fg);

    if (a.right == 2) {
        HorizontalLine(p, g, g.cy - g.d, DoubleLineEnd(g, g.cx, a.up, a.down, true) - half, g.right, fg);
        HorizontalLine(p, g, g.cy + g.d, DoubleLineEnd(g, g.cx, a.down, a.up, true) - half, g.right, fg);
    }
    if (a.left == 2) {
        HorizontalLine(p, g, g.cy - g.d, g.left, DoubleLineEnd(g, g.cx, a.up, a.down, false) + rest, fg);
        HorizontalLine(p, g, g.cy + g.d, g.left, DoubleLineEnd(g, g.cx, a.down, a.up, false) + rest, fg);
    }
    if (a.down == 2) {
        VerticalLine(p, g, g.cx - g.d, DoubleLineEnd(g, g.cy, a.left, a.right, true) - half, g.bottom, fg);
        VerticalLine(p, g, g.cx + g.d, DoubleLineEnd(g, g.cy, a.right, a.left, true) - half, g.bottom, fg);
    }
    if (a.up == 2) {
        VerticalLine(p, g, g.cx - g.d, g.top, DoubleLineEnd(g, g.cy, a.left, a.right, false) + rest, fg);
        VerticalLine(p, g, g.cx + g.d, g.top, DoubleLineEnd(g, g.cy, a.right, a.left, false) + rest, fg);
    }
}

} // namespace

bool IsCellGraphic(char16_t ch) {
    // Asked for every cell of every paint: the answers for the box-drawing and block range are worked out once.
    constexpr char16_t first = u'\u2500';
    constexpr char16_t end = u'\u25A0';
    static const std::array<bool, end - first> graphic = [] {
        std::array<bool, end - first> table{};
        for (char16_t c = first; c < end; ++c) {
            const Arms a = ArmsOf(c);
            table[c - first] = a.left || a.right || a.up || a.down || IsBlock(c);
        }
        return table;
    }();
    return ch >= first && ch < end && graphic[ch - first];
}

void DrawCellGraphic(QPainter& painter, const QRect& cell, char16_t ch, const QColor& foreground,
                     const QColor& background) {
    if (IsBlock(ch)) {
        DrawBlock(painter, cell, ch, foreground, background);
        return;
    }
    DrawArms(painter, cell, ArmsOf(ch), foreground);
}

} // namespace kelmo::crt
