#pragma once
// Where the configuration files of a server lie: UNC paths on the selected server, resolved to the host
// path that plain file access reaches through the NetWare client API. A server file is written only through a
// path the network resolved for writing (netware::WritableHostPath), never through one resolved for reading.

#include "netware/NetWareClient.h"

#include <string>

namespace kelmo::config {

inline constexpr const char* ShellConfigFileName = "VELDAR.CFG";
inline constexpr const char* ShellHeaderFileName = "VELDAR.HEA";

// "\\SERVER\SYS\LOGIN\<name>".
std::string LoginFileUnc(const std::string& server, const std::string& fileName);
// "\\SERVER\SYS\ETC\telsrv.cfg".
std::string TerminalSettingsUnc(const std::string& server);

bool IsUncPath(const std::string& path);
// A path on the network: a UNC path, or a drive letter ("F:\SYSTEM\telsrv.cfg"), which leads through the
// workstation's drive mappings. (On Windows a drive letter that maps no network drive is a path on this machine.)
bool IsServerPath(const std::string& path);
// A server path's host path through the client API, checked for reading; any other path is a host path already.
// Throws EConfigError naming the path and the NetWare error (with the network's reason) when the network
// refuses it.
std::string HostPathOf(const std::string& path);
// A server path's host path for a file that will be written there: refused with EConfigError when the
// connection may not write it (or is not logged in to the server).
netware::WritableHostPath HostPathForWriting(const std::string& serverPath);
// Writes a server file complete or not at all; throws EConfigError naming the path.
void WriteServerFile(const std::string& serverPath, const std::string& bytes);

} // namespace kelmo::config
