#pragma once
// Keeping a network drive letter mapped to the selected server (drives D: to Z:, 4 to 26).

#include "netware/NetWareTypes.h"

namespace kelmo::netware {

// The server list's mapping: reuses a drive already mapped to the server, else maps the drive the list
// mapped before, else the highest free letter, always to "SYS:". Answers the drive the list owns
// afterwards (0: none). Failures are silent.
int MapServerDrive(NWConnRef ref, int ownDrive);
// The mail notifier's earlier form: reuse a drive of the server, else map the highest free letter.
void MapServerDriveSimple(NWConnRef ref);

} // namespace kelmo::netware
