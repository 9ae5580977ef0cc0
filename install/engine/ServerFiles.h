#pragma once
// The installation's files on a NetWare server, written, read and removed through the NetWare client,
// so that the server's rights decide: a user who may not write a file neither installs nor removes it,
// and a workstation that is not logged in to the server touches nothing there. Server paths are taken
// apart by the suite's one grammar (netware/ServerPath.h); text outside is UTF-8, a ServerPath holds the
// client's Windows-1250.

#include "install/engine/ContainedPath.h"
#include "install/engine/FileDigest.h"
#include "netware/ServerPath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::install {

// A UTF-8 server path ("\\FS1\SYS\PUBLIC", "FS1/SYS:PUBLIC", either separator) taken apart; nothing for
// anything else.
std::optional<netware::ServerPath> ParseServerPath(const std::string& path);
// "\\FS1\SYS\PUBLIC\KELMO" in UTF-8.
std::string ServerPathText(const netware::ServerPath& path);

// The workstation's connection to a server it is logged in to, or why there is none: not attached, not
// logged in, or what the network answered when asked about it (its completion code and the backend's
// reason, e.g. a server database that a newer version wrote). English, naming the server.
struct ServerConnection {
    std::uint32_t ref = 0;
    std::string problem;
};
ServerConnection ConnectionTo(const std::string& server);
// ConnectionTo(server).ref: 0 when there is none.
std::uint32_t LoggedInConnection(const std::string& server);

// The client's text of a completion code with what the backend knows of the failure (UTF-8).
std::string ClientFailureText(std::int32_t code);

// Creates the missing folders of a server folder, parents first, and answers those it created. Throws
// InstallError (Polish, naming the server path) when one cannot be created.
std::vector<netware::ServerPath> CreateServerFolders(const netware::ServerPath& folder);

// The content of a server file; nothing when it does not exist. Throws InstallError when it cannot be read.
std::optional<std::string> ReadServerFile(const netware::ServerPath& path);

// Creates or replaces a server file complete or not at all; throws InstallError.
void WriteServerFile(const netware::ServerPath& path, const std::string& bytes);

// Removes a server file the installation wrote, only while its size and digest are as installed and the
// client lets this user change it.
RemovalOutcome RemoveServerFile(const netware::ServerPath& path, const FileFacts& expected);

// Removes an empty server folder the installation created, while logged in to its server.
RemovalOutcome RemoveEmptyServerFolder(const netware::ServerPath& folder);

} // namespace kelmo::install
