#pragma once
// Trimming the ends of a text.

#include <string_view>

namespace kelmo::base {

// Without the blanks and control characters (bytes up to 20h) at both ends, as the DOS side pads its lines.
std::string_view TrimControls(std::string_view text);
// Without the spaces and tabs at both ends.
std::string_view TrimBlanks(std::string_view text);

} // namespace kelmo::base
