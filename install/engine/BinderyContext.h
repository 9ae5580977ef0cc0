#pragma once
// A server's bindery context through the NetWare client: the running server's SET parameter "Bindery
// Context" and the "Set Bindery Context" line of its SYS:SYSTEM\AUTOEXEC.NCF. The installation sets it;
// the uninstallation puts back the value from before the installation. Text is UTF-8.

#include <optional>
#include <string>

namespace kelmo::install {

// The most characters of a bindery context (NetWare's limit of the parameter).
inline constexpr std::size_t MaxBinderyContextLength = 255;

// The running server's bindery context; nothing when the workstation is not logged in to the server or the
// server has no such parameter.
std::optional<std::string> ReadBinderyContext(const std::string& server);

// Why a value may not become the server's bindery context, empty when it may: the one check of the
// wizard's context page, the unattended installation and the value an uninstallation puts back. The
// server is an NDS server the workstation is logged in to; the value lists one or more containers of the
// server's tree, separated by ";" (one may end the list), each an organization or organizational unit that
// exists, in at most MaxBinderyContextLength characters without control characters. Polish, except for
// what the network answers about a connection.
std::string CheckBinderyContext(const std::string& server, const std::string& value);

// Sets the context on the running server and in its start-up file, after CheckBinderyContext. Answers why
// it did not succeed (Polish), empty on success.
std::string WriteBinderyContext(const std::string& server, const std::string& value);

} // namespace kelmo::install
