#pragma once
// The simulator's own texts are UTF-8 in the sources; stations show them in their DOS code page and the
// control connection carries them in Windows-1250. Only what the simulator writes is covered: ASCII, the
// 18 Polish letters and the frame characters.

#include <string>
#include <string_view>

namespace kelmo::telsim {

enum class TSimCodePage { Mazovia, Latin2, Windows1250 };

std::string EncodeText(std::string_view utf8, TSimCodePage codePage);
// Moves the Polish letters of a Windows-1250 text (a station description) to the station's code page.
std::string RecodeFromWindows1250(std::string_view bytes, TSimCodePage codePage);

} // namespace kelmo::telsim
