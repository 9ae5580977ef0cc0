#pragma once
// Text from outside (files, peers) printed on a terminal: control characters are shown escaped, so that a value cannot
// move the cursor, retitle the terminal or clear it.

#include <string>
#include <string_view>

namespace kelmo::base {

// The UTF-8 text with every control character (C0 except, when asked, line feeds; DEL; C1) written as
// "\u00nn", as JSON writes it; everything else unchanged.
std::string EscapeControls(std::string_view utf8, bool keepLineFeeds = false);

} // namespace kelmo::base
