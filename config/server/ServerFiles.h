#pragma once
// Where the configuration files of a server lie: UNC paths on the selected server, resolved to the host
// path that plain file access reaches through the NetWare client API.

#include <string>

namespace kelmo::config {

inline constexpr const char* ShellConfigFileName = "VELDAR.CFG";
inline constexpr const char* ShellHeaderFileName = "VELDAR.HEA";

// "\\SERVER\SYS\LOGIN\<name>".
std::string LoginFileUnc(const std::string& server, const std::string& fileName);
// "\\SERVER\SYS\ETC\telsrv.cfg".
std::string TerminalSettingsUnc(const std::string& server);

bool IsUncPath(const std::string& path);
// A UNC path's host path through the client API; any other path is a host path already. Throws
// EConfigError naming the path and the NetWare error when the network does not resolve it.
std::string HostPathOf(const std::string& path);
// The same for a file that will be written there: a server path the connection may not write (or a
// server not logged in to) is refused with EConfigError.
std::string HostPathForWriting(const std::string& path);

} // namespace kelmo::config
