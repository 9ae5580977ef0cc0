/*
 * Maps a letter from D: to Z: to a server's SYS: through a connection handle held for the call.
 * MapServerDrive takes and returns an OwnDrive, the letter it mapped, so it can reuse or remove
 * that letter on a later call.
 */
#include "netware/DriveMapping.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"

namespace kelmo::netware {

namespace {

constexpr int FirstDrive = 4; // D:
constexpr int LastDrive = 26; // Z:

// Opens a handle for the lifetime of the object and closes it on every path.
class ConnectionHandle {
public:
    explicit ConnectionHandle(NWConnRef ref) { ok = Client().openConnection(ref, handle) == 0; }
    ~ConnectionHandle() {
        if (ok)
            Client().closeConnection(handle);
    }
    ConnectionHandle(const ConnectionHandle&) = delete;
    ConnectionHandle& operator=(const ConnectionHandle&) = delete;
    bool ok = false;
    NWConnHandle handle = 0;
};

// The lowest letter mapped to ref; 0 when there is none.
int driveOfServer(NWConnRef ref) {
    for (int drive = FirstDrive; drive <= LastDrive; ++drive) {
        DriveMapping mapping;
        if (Client().driveStatus(drive, mapping) == 0 && mapping.connRef == ref)
            return drive;
    }
    return 0;
}

// From Z: down, only the first free letter is mapped; if that mapping fails it answers 0 without
// trying lower ones.
int mapHighestFreeDrive(NWConnHandle handle) {
    for (int drive = LastDrive; drive >= FirstDrive; --drive) {
        DriveMapping mapping;
        if (Client().driveStatus(drive, mapping) == DRIVE_NOT_IN_USE)
            return Client().mapDrive(drive, handle, "SYS:") == 0 ? drive : 0;
    }
    return 0;
}

bool stillOurs(const OwnDrive& own) {
    DriveMapping mapping;
    return own.drive != 0 && Client().driveStatus(own.drive, mapping) == 0 && mapping.connRef == own.ref;
}

} // namespace

OwnDrive MapServerDrive(NWConnRef ref, OwnDrive own) {
    ConnectionHandle connection(ref);
    if (!connection.ok)
        return own;
    // A letter the user changed is forgotten, not deleted.
    if (!stillOurs(own))
        own = {};
    if (const int existing = driveOfServer(ref)) {
        // An own letter mapped elsewhere (another connection, or a second letter for this one) is
        // removed, and the existing letter is used without being owned.
        if (own.drive != 0 && own.drive != existing) {
            Client().deleteDriveMapping(own.drive);
            return {}; // that letter is no longer ours
        }
        return own;
    }
    // An own letter still mapped to another connection is remapped to this one; on failure a free
    // letter is sought, the deleted one included.
    if (own.drive != 0) {
        Client().deleteDriveMapping(own.drive);
        if (Client().mapDrive(own.drive, connection.handle, "SYS:") == 0)
            return {own.drive, ref};
    }
    const int drive = mapHighestFreeDrive(connection.handle);
    return drive != 0 ? OwnDrive{drive, ref} : OwnDrive{};
}

void MapServerDriveSimple(NWConnRef ref) {
    ConnectionHandle connection(ref);
    if (!connection.ok || driveOfServer(ref) != 0)
        return;
    mapHighestFreeDrive(connection.handle);
}

} // namespace kelmo::netware
