#pragma once
// Realistic station screens, for the server-module simulator, demos, tests and benchmarks: what DOS programs show
// in text mode, with attributes, frames and Polish letters in code page 852.

#include "terminal/screenpack/TScreenImage.h"

#include <cstdint>
#include <string_view>

namespace kelmo::screenpack {

// A text editor: menu bar, a framed window of source text, status line.
TScreenImage EditorScreen();
// A two-panel file manager listing whole directories.
TScreenImage DirectoryListingScreen();
// Every attribute, single and double frames that join, shades, blocks and the Polish letters.
TScreenImage ColourTestScreen();

// Helpers for composing screens; text is UTF-8 and goes through the code page 852 table. Cells outside the
// 80 x 25 screen are skipped.
void PutText(TScreenImage& image, int column, int row, std::string_view utf8, std::uint8_t attr);
void FillBox(TScreenImage& image, int left, int top, int right, int bottom, std::uint8_t character, std::uint8_t attr);
void DrawFrame(TScreenImage& image, int left, int top, int right, int bottom, bool doubleLine, std::uint8_t attr);

} // namespace kelmo::screenpack
