#include "netware/emulation/ServerAccess.h"

#include "netware/CompletionCodes.h"

namespace kelmo::netware::emulation {

ServerAccess::ServerAccess(const Network& net_, const SessionTable& sessions) : net(net_), table(sessions) {}

NWCCode ServerAccess::snapshot(const Session& session, std::shared_ptr<const ServerState>& state) const {
    try {
        state = net.snapshot(session.server);
    } catch (const std::exception&) {
        return IO_ERROR;
    }
    return state ? NW_OK : UNKNOWN_SERVER;
}

NWCCode ServerAccess::read(const Session& session, const std::function<NWCCode(const ServerState&)>& reader) const {
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = snapshot(session, state))
        return code;
    return reader(*state);
}

NWCCode ServerAccess::readServer(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader) const {
    Session session;
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    return read(session, reader);
}

NWCCode ServerAccess::readServerLoggedIn(NWConnHandle handle,
                                         const std::function<NWCCode(const ServerState&)>& reader) const {
    Session session;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = loggedInState(handle, session, state))
        return code;
    return reader(*state);
}

NWCCode ServerAccess::loggedInState(NWConnHandle handle, Session& session,
                                    std::shared_ptr<const ServerState>& state) const {
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    if (!session.authenticated)
        return ACCESS_DENIED;
    return snapshot(session, state);
}

NWCCode ServerAccess::change(const Session& session, bool needsSupervisor,
                             const std::function<NWCCode(ServerState&)>& change) const {
    if (!session.authenticated)
        return ACCESS_DENIED;
    try {
        return net.update(session.server, [&](ServerState& state) -> NWCCode {
            if (needsSupervisor && !isSupervisor(session, state))
                return ACCESS_DENIED;
            return change(state);
        });
    } catch (const std::exception&) {
        return IO_ERROR;
    }
}

NWCCode ServerAccess::supervisorChange(NWConnHandle handle, const std::function<NWCCode(ServerState&)>& change) const {
    Session session;
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    return this->change(session, true, change);
}

bool ServerAccess::isSupervisor(const Session& session, const ServerState& state) {
    if (!session.authenticated)
        return false;
    const ServerObject* object = state.findObject(session.objectId);
    if (!object)
        return false;
    if (object->supervisor)
        return true;
    if (const Property* equals = object->findProperty("SECURITY_EQUALS"))
        for (NWObjectId id : equals->members)
            if (const ServerObject* other = state.findObject(id); other && other->supervisor)
                return true;
    return false;
}

NWCCode ServerAccess::fileAccess(const Session& session, const ServerState& state, const ServerPath& path,
                                 FileAccess access) {
    const Accessor who{session.authenticated, isSupervisor(session, state), session.objectId};
    return checkFileAccess(who, path.volume, path.components, access);
}

} // namespace kelmo::netware::emulation
