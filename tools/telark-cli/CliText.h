#pragma once
// Text from the server module as telark-cli prints it: control characters (C0, DEL and C1) are written as \xHH,
// so that a station or file name can neither retitle nor clear the operator's terminal.

#include <string>
#include <string_view>

namespace kelmo::terminal {

enum class TLineBreaks { Escaped, Kept };

// UTF-8 text with its control characters escaped; with TLineBreaks::Kept a free text keeps its lines (CR LF and
// LF become a line feed, tabs stay).
std::string EscapeControls(std::string_view utf8, TLineBreaks lineBreaks = TLineBreaks::Escaped);

// A Windows-1250 text of the module as printable UTF-8.
std::string PrintableFromCp1250(std::string_view cp1250, TLineBreaks lineBreaks = TLineBreaks::Escaped);

} // namespace kelmo::terminal
