#pragma once
// Model text is Windows-1250; messages and command-line output are UTF-8. These two functions are the
// crossing point for code without Qt (tools, error messages that quote file contents).

#include <string>
#include <string_view>

namespace kelmo::base {

// The five bytes Windows-1250 leaves undefined become the C1 controls of the same value, so that any byte
// string survives the round trip back through Utf8ToCp1250.
std::string Cp1250ToUtf8(std::string_view text);
// The same text as UTF-16 code units, one a byte, written to `out` (room for text.size() units).
void Cp1250ToUtf16(std::string_view text, char16_t* out);
// Characters that Windows-1250 cannot hold, and malformed UTF-8, become '?'.
std::string Utf8ToCp1250(std::string_view text);

} // namespace kelmo::base
