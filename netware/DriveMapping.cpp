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

int driveOfServer(NWConnRef ref) {
    for (int drive = FirstDrive; drive <= LastDrive; ++drive) {
        DriveMapping mapping;
        if (Client().driveStatus(drive, mapping) == 0 && mapping.connRef == ref)
            return drive;
    }
    return 0;
}

int mapHighestFreeDrive(NWConnHandle handle) {
    for (int drive = LastDrive; drive >= FirstDrive; --drive) {
        DriveMapping mapping;
        if (Client().driveStatus(drive, mapping) == DRIVE_NOT_IN_USE)
            return Client().mapDrive(drive, handle, "SYS:") == 0 ? drive : 0;
    }
    return 0;
}

} // namespace

int MapServerDrive(NWConnRef ref, int ownDrive) {
    ConnectionHandle connection(ref);
    if (!connection.ok)
        return ownDrive;
    if (const int existing = driveOfServer(ref)) {
        if (ownDrive != 0 && ownDrive != existing) {
            Client().deleteDriveMapping(ownDrive);
            return 0; // that letter is no longer ours
        }
        return ownDrive;
    }
    if (ownDrive != 0) {
        Client().deleteDriveMapping(ownDrive);
        if (Client().mapDrive(ownDrive, connection.handle, "SYS:") == 0)
            return ownDrive;
    }
    return mapHighestFreeDrive(connection.handle);
}

void MapServerDriveSimple(NWConnRef ref) {
    ConnectionHandle connection(ref);
    if (!connection.ok || driveOfServer(ref) != 0)
        return;
    mapHighestFreeDrive(connection.handle);
}

} // namespace kelmo::netware
