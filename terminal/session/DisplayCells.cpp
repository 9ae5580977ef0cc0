/*
 * Copies a screen image's cells into display cells and turns display cells into text. When the
 * image's code page flag is set, the character byte of each cell passes through a Mazovia-to-Latin
 * 2 conversion and the attribute byte is kept. DisplayText reads the cells row by row and converts
 * each row from code page 852 to UTF-8.
 */
#include "terminal/session/DisplayCells.h"

#include "terminal/protocol/TerminalCodePages.h"
#include "terminal/screenpack/Cp852.h"

#include <algorithm>

namespace kelmo::terminal {

void ToDisplayCells(const screenpack::TScreenImage& image, TDisplayCells& cells) {
    // copy_n takes exactly cells.size() entries, so image.Cells must hold at least that many.
    std::copy_n(image.Cells.begin(), cells.size(), cells.begin());
    if (!image.StationCodePageFlag)
        return;
    // The display font is Latin 2: only the Polish letters are moved to their Latin 2 codes.
    static const TerminalCodePages mazoviaToLatin2 = [] {
        TerminalCodePages codePages;
        codePages.SetCodePages(TerminalCodePages::tcpMazovia, TerminalCodePages::tcpLatin2);
        return codePages;
    }();
    // Every cell is rebuilt, blanks and frame characters included; ToTarget decides which bytes
    // change.
    for (std::uint16_t& cell : cells)
        cell = screenpack::MakeCell(mazoviaToLatin2.ToTarget(screenpack::CellCharacter(cell)),
                                    screenpack::CellAttribute(cell));
}

std::string DisplayText(const TDisplayCells& cells) {
    std::string text;
    for (std::size_t row = 0; row < screenpack::kScreenRows; ++row) {
        std::string bytes;
        for (std::size_t column = 0; column < screenpack::kScreenColumns; ++column) {
            const std::uint8_t c = screenpack::CellCharacter(cells[screenpack::TScreenImage::CellIndex(column, row)]);
            bytes.push_back(static_cast<char>(c == 0 ? ' ' : c));
        }
        // On an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
        // row is erased and only the line feed remains.
        bytes.erase(bytes.find_last_not_of(' ') + 1);
        text += screenpack::Cp852ToUtf8(bytes);
        text += '\n';
    }
    return text;
}

} // namespace kelmo::terminal
