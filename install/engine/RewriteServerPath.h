#pragma once
// Server paths of an installation name a placeholder server ("\\SERVER\SYS\PUBLIC"); once the user has
// chosen a server they are rewritten to name it.

#include <string>

namespace kelmo::install {

// A path that begins with two separators loses them and everything up to and including the next
// separator ("\" or "/"; nothing more when there is none); the result is "\\" + server + "\" + the rest. Any other
// path, and every path when no server is named, is returned unchanged. Rewriting an already rewritten path names the
// new server.
std::string RewriteServerPath(const std::string& path, const std::string& server);

// Whether a path names a server share ("\\SERVER\...", either separator) rather than a folder of this machine.
bool IsServerPath(const std::string& path);

} // namespace kelmo::install
