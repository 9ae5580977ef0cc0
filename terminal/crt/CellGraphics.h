#pragma once
// Box-drawing and block characters drawn as shapes that fill their cell exactly, so that neighbouring cells join
// into unbroken frames whatever the font's glyphs and line spacing.

#include <QColor>
#include <QRect>

class QPainter;

namespace kelmo::crt {

bool IsCellGraphic(char16_t ch);
// Draws ch over the cell (whose background is already filled) in the foreground colour.
void DrawCellGraphic(QPainter& painter, const QRect& cell, char16_t ch, const QColor& foreground,
                     const QColor& background);

} // namespace kelmo::crt
