#pragma once
// Small pictures of text screens (the station overview's tiles), drawn by the terminal display itself at a small
// font: a thumbnail shows what the display would, colours, frames and Polish letters included.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <span>

namespace kelmo::crt {

class TWCrt;

class TCrtThumbnail {
public:
    // fontPixels: the height of the display font; a cell is then about 0.6 of it wide.
    explicit TCrtThumbnail(int fontPixels);
    ~TCrtThumbnail();
    TCrtThumbnail(const TCrtThumbnail&) = delete;
    TCrtThumbnail& operator=(const TCrtThumbnail&) = delete;

    int FontPixels() const { return fontPixels; }
    // The size of one thumbnail of 80 x 25 cells.
    QSize Size() const;
    // An image of that size, ready to be drawn on.
    QImage NewImage() const;
    // Draws rows firstRow to lastRow (from 0) of the 80 x 25 cells (character low byte, code page 852; attribute
    // high byte) into the image, which must be of Size().
    void Draw(std::span<const std::uint16_t> cells, QImage& image, int firstRow = 0, int lastRow = 24);
    // The image shows `before`; afterwards it shows `after`. Only rows that changed are touched, and a row that is
    // now where another row of `before` was (a screen that scrolled) is moved, not drawn again.
    void Redraw(std::span<const std::uint16_t> before, std::span<const std::uint16_t> after, QImage& image);

private:
    int fontPixels;
    std::unique_ptr<TWCrt> display; // never shown: it only paints
};

} // namespace kelmo::crt
