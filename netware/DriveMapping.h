#pragma once
// Keeping a network drive letter mapped to the selected server (drives D: to Z:, 4 to 26).

#include "netware/NetWareTypes.h"

namespace kelmo::netware {

// The drive a server list mapped itself, and the connection it mapped it to (drive 0: none).
struct OwnDrive {
    int drive = 0;
    NWConnRef ref = 0;
};

// The server list's mapping: reuses a drive already mapped to the server, else maps the drive the list
// mapped before, else the highest free letter, always to "SYS:". Answers the drive the list owns
// afterwards. A letter that no longer maps where the list mapped it (the user changed it meanwhile) is not
// the list's any more: it is neither deleted nor reused. Failures are silent.
OwnDrive MapServerDrive(NWConnRef ref, OwnDrive own);
// The mail notifier's earlier form: reuse a drive of the server, else map the highest free letter.
void MapServerDriveSimple(NWConnRef ref);

} // namespace kelmo::netware
