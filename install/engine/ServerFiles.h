#pragma once
// The installation's files on a NetWare server, written, read and removed through the NetWare client,
// so that the server's rights decide: a user who may not write a file neither installs nor removes it,
// and a workstation that is not logged in to the server touches nothing there. Paths are UNC paths
// "\\SERVER\VOLUME\DIR\FILE" in UTF-8.

#include "install/engine/ContainedPath.h"
#include "install/engine/FileDigest.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmo::install {

// The connection of an attached server the workstation is logged in to; 0 when there is none.
std::uint32_t LoggedInConnection(const std::string& server);

// "\\FS1\SYS\PUBLIC\KELMO" and "VELDAR.MNU" (or "sub/FILE") give "\\FS1\SYS\PUBLIC\KELMO\VELDAR.MNU".
std::string JoinServerPath(const std::string& folder, const std::string& name);

// The server a server path names ("FS1" of "\\FS1\SYS\..."); empty for anything else.
std::string ServerOfPath(const std::string& path);

// Whether a server path lies inside one of the folders (or is one of them, with orEqual); names are
// compared without regard to case, as on the server. A path with empty, "." or ".." parts lies inside none.
bool ServerPathInside(const std::string& path, const std::vector<std::string>& folders, bool orEqual = false);

// Creates the missing folders of a server folder, parents first, and answers those it created. Throws
// InstallError (Polish, naming the server path) when one cannot be created.
std::vector<std::string> CreateServerFolders(const std::string& folder);

// The content of a server file; nothing when it does not exist. Throws InstallError when it cannot be read.
std::optional<std::string> ReadServerFile(const std::string& path);

// Creates or replaces a server file complete or not at all; throws InstallError.
void WriteServerFile(const std::string& path, const std::string& bytes);

// Removes a server file the installation wrote, only while its size and digest are as installed and the
// client lets this user change it.
RemovalOutcome RemoveServerFile(const std::string& path, const FileFacts& expected);

// Removes an empty server folder the installation created, while logged in to its server.
RemovalOutcome RemoveEmptyServerFolder(const std::string& folder);

} // namespace kelmo::install
