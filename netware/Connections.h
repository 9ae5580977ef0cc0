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
bool IsNDSConnection(NWConnRef ref);
bool IsNDSConnectionHandle(NWConnHandle handle);
// The '_' padding removed while the text is at least two characters long.
std::string StripTreePadding(std::string name);

} // namespace kelmo::netware
