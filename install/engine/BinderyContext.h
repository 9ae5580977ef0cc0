#pragma once
// A server's bindery context through the NetWare client: the running server's SET parameter "Bindery
// Context" and the "Set Bindery Context" line of its SYS:SYSTEM\AUTOEXEC.NCF. The unattended installation
// sets it; the uninstallation puts back the value from before the installation. Text is UTF-8.

#include <optional>
#include <string>

namespace kelmo::install {

// The running server's bindery context; nothing when the workstation is not logged in to the server or the
// server has no such parameter.
std::optional<std::string> ReadBinderyContext(const std::string& server);

// Sets the context on the running server and in its start-up file. Answers why it did not succeed
// (Polish), empty on success; a value holding control characters is refused before anything is written.
std::string WriteBinderyContext(const std::string& server, const std::string& value);

} // namespace kelmo::install
