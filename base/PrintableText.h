#pragma once
// Text from outside (files, peers) printed on a terminal: control characters are shown escaped, so that a value cannot
// move the cursor, retitle the terminal or clear it.

#include <string>
#include <string_view>

namespace kelmo::base {

// How a control character is written: "\u001b", as JSON writes it, or "\x1B".
enum class EscapeForm { Json, Hex };

struct ControlEscaping {
    EscapeForm form = EscapeForm::Json;
    bool keepLineFeeds = false;
    bool keepTabs = false;
    bool foldCrLf = false; // a CR before a line feed is dropped (with keepLineFeeds: CR LF ends a line as LF)
};

// The UTF-8 text with every control character (C0 except those kept; DEL; C1) escaped; everything else unchanged.
std::string EscapeControls(std::string_view utf8, const ControlEscaping& rules);
// The same in the JSON form, keeping only line feeds when asked.
std::string EscapeControls(std::string_view utf8, bool keepLineFeeds = false);

} // namespace kelmo::base
