#pragma once
// File names on the way to and from the server module: the name an upload is announced under, the local
// path a download is written to, and the check that a name the module sends is a plain file name.

#include <string>
#include <string_view>

namespace kelmo::terminal {

// The characters after the last ":" or "\" of the path (the whole path when it has neither), at most 64.
std::string ExtractName(std::string_view path);

// The text with "\" appended, unless it is empty or already ends with ":" or "\".
std::string AddBackslash(std::string_view text);

// Whether a name the module sent may be used as a file name in a local folder: not empty, no path separator,
// drive colon or control character, and not "." or "..". Anything else could leave the chosen folder.
bool IsPlainFileName(std::string_view name);

} // namespace kelmo::terminal
