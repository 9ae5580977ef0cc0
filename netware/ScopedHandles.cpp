/*
 * Each constructor acquires its resource and records the completion code. Each destructor releases
 * it only when that code is 0, so a failed open is never closed. A directory handle asked for in a
 * name space the volume lacks is retried once in the DOS name space. ScopedReadPass always pairs
 * beginReadPass with endReadPass.
 */
#include "netware/ScopedHandles.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"

namespace kelmo::netware {

ScopedConnection::ScopedConnection(NWConnRef ref) {
    code = Client().openConnection(ref, handle);
}

ScopedConnection::~ScopedConnection() {
    if (code == 0)
        Client().closeConnection(handle);
}

ScopedDirHandle::ScopedDirHandle(NWConnHandle connectionHandle, const std::string& path, std::uint8_t space)
    : connection(connectionHandle), nameSpace(space) {
    code = Client().allocateDirHandle(connection, path, nameSpace, dirHandle);
    // The retry happens only for INVALID_NAME_SPACE; NameSpace() then reports NW_NS_DOS.
    if (code == INVALID_NAME_SPACE && nameSpace != NW_NS_DOS) {
        nameSpace = NW_NS_DOS;
        code = Client().allocateDirHandle(connection, path, nameSpace, dirHandle);
    }
}

ScopedDirHandle::~ScopedDirHandle() {
    if (code == 0)
        Client().releaseDirHandle(connection, dirHandle);
}

ScopedReadPass::ScopedReadPass() {
    Client().beginReadPass();
}

ScopedReadPass::~ScopedReadPass() {
    Client().endReadPass();
}

} // namespace kelmo::netware
