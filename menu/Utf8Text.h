#pragma once
// Model text is Windows-1250; messages and command-line output are UTF-8. These two functions are the
// crossing point for code without Qt (tools, error messages that quote file contents).

#include <string>
#include <string_view>

namespace kelmo::menu {

std::string Cp1250ToUtf8(std::string_view text);
// Characters that Windows-1250 cannot hold, and malformed UTF-8, become '?'.
std::string Utf8ToCp1250(std::string_view text);

} // namespace kelmo::menu
