/*
 * Turns connection references and this process's handles into Sessions by reading the
 * workstation's shared state, and keeps the handle table under a mutex. A handle records the
 * reference, server name and workstation identity it was opened on. byHandle looks the reference
 * up again through byRef and refuses it when the workstation identity or the server name no longer
 * match, so a reused reference does not revive an old handle. When the workstation cannot be read
 * or updated, the failure is noted and turned into a code instead of being raised.
 */
#include "netware/emulation/SessionTable.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"

namespace kelmo::netware::emulation {

Session Session::of(const WorkstationConnection& connection, const std::string& workstation) {
    return {connection.ref, connection.server, connection.authenticated, connection.objectId, workstation};
}

SessionTable::SessionTable(const Workstation& station_, const Network& net_) : station(station_), net(net_) {}

// An exception from the snapshot is noted and turned into nullptr. Each caller then picks its own
// code: byRef answers INVALID_CONNECTION and attached answers IO_ERROR.
std::shared_ptr<const WorkstationState> SessionTable::workstationState() const {
    try {
        return station.snapshot();
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return nullptr;
    }
}

// The change runs inside station.update. Any exception from the update or from the change is noted
// and answered with IO_ERROR.
NWCCode SessionTable::updateWorkstation(const std::function<NWCCode(WorkstationState&, bool&)>& change) const {
    try {
        return station.update(change);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
}

NWCCode SessionTable::byRef(NWConnRef ref, Session& session) const {
    const auto state = workstationState();
    if (!state)
        return INVALID_CONNECTION;
    const WorkstationConnection* connection = state->find(ref);
    // A connection whose server the network no longer has a folder for counts as ended, even
    // though the workstation still lists it.
    if (!connection || !net.serverFolder(connection->server))
        return INVALID_CONNECTION;
    session = Session::of(*connection, state->instance);
    return NW_OK;
}

NWCCode SessionTable::byHandle(NWConnHandle handle, Session& session) const {
    // The record is copied under the lock and the lock is released before byRef. Reading the
    // workstation state then does not hold up other threads that open or close handles.
    Opened opened;
    {
        std::lock_guard lock(mutex);
        const auto it = handles.find(handle);
        if (it == handles.end())
            return INVALID_CONNECTION;
        opened = it->second;
    }
    if (const NWCCode code = byRef(opened.ref, session))
        return code;
    // Example: the handle was opened on reference 3 to server FS1 in workstation file A. The file
    // is made anew and reference 3 goes to FS2. Both the workstation identity and the server name
    // now differ, so the handle fails.
    if (session.workstation != opened.workstation || !sameName(session.server, opened.server))
        return INVALID_CONNECTION;
    return NW_OK;
}

NWCCode SessionTable::attached(const std::string& server, Session& session) const {
    const auto state = workstationState();
    if (!state)
        return IO_ERROR;
    const WorkstationConnection* connection = state->findServer(server);
    if (!connection)
        return UNKNOWN_SERVER;
    session = Session::of(*connection, state->instance);
    return NW_OK;
}

// The reference is checked outside the lock. A handle is only ever made for a connection that
// stood at that moment.
NWCCode SessionTable::open(NWConnRef ref, NWConnHandle& handle) {
    Session session;
    if (const NWCCode code = byRef(ref, session))
        return code;
    std::lock_guard lock(mutex);
    handle = nextHandle++;
    // When nextHandle passes its largest value it wraps to 0 and is set back to 1, so 0 is never
    // handed out.
    if (nextHandle == 0)
        nextHandle = 1;
    handles[handle] = {ref, session.server, session.workstation};
    return NW_OK;
}

bool SessionTable::close(NWConnHandle handle) {
    std::lock_guard lock(mutex);
    return handles.erase(handle) > 0;
}

// Only the table is consulted here. Whether the connection still stands is not checked; byHandle
// does that.
NWCCode SessionTable::refOf(NWConnHandle handle, NWConnRef& ref) const {
    std::lock_guard lock(mutex);
    const auto it = handles.find(handle);
    if (it == handles.end())
        return INVALID_CONNECTION;
    ref = it->second.ref;
    return NW_OK;
}

} // namespace kelmo::netware::emulation
