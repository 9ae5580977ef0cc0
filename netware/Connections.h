#pragma once
// The attached servers of the workstation and what the programs ask about a connection.

#include "netware/NetWareTypes.h"

#include <string>
#include <vector>

namespace kelmo::netware {

// Authenticated connections in the order the client enumerates them; the list is emptied first.
void ScanAttachedServers(std::vector<ConnectionInfo>& list);
// The NDS tree of a connection without its '_' padding; empty on failure.
std::string GetTreeName(NWConnRef ref);
// Why the workstation's connection to the server (by name) is not listed although it has one: its server
// cannot be read (a damaged database, one of a newer version), as NetWareFailureText says it with the file.
// Empty when there is no such connection.
std::string ConnectionProblem(const std::string& serverName);
bool IsNDSConnection(NWConnRef ref);
bool IsNDSConnectionHandle(NWConnHandle handle);
// The '_' padding removed while the text is at least two characters long.
std::string StripTreePadding(std::string name);

} // namespace kelmo::netware
