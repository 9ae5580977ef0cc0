#pragma once
// What the display shows of a screen image: its 80 x 25 cells with the characters in code page 852, the font's
// code page. A Mazovia station's Polish letters are moved to their code page 852 codes; everything else is shown
// as the station sent it.

#include "terminal/screenpack/TScreenImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelmo::terminal {

using TDisplayCells = std::array<std::uint16_t, screenpack::kScreenCells>;

// The displayed cells of an image, converted as its code page flag says.
void ToDisplayCells(const screenpack::TScreenImage& image, TDisplayCells& cells);

// The displayed screen as 25 lines of UTF-8 text, each ended by a line feed, trailing blanks removed.
std::string DisplayText(const TDisplayCells& cells);

} // namespace kelmo::terminal
