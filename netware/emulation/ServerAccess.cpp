/*
 * Gives session code its server's state through the shared Network. Reads take one snapshot of the
 * requested StatePart and hand it to a callback. Changes go through Network::update. Rights checks
 * turn a session into an Accessor that is evaluated against the snapshot's trustees. Handle-based
 * calls look up the session in the SessionTable first, then apply the login check, then read.
 * Exceptions from the network become IO_ERROR, with their message kept by noteFailure, so callers
 * only ever see completion codes.
 */
#include "netware/emulation/ServerAccess.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"

namespace kelmo::netware::emulation {

ServerAccess::ServerAccess(const Network& net_, const SessionTable& sessions) : net(net_), table(sessions) {}

NWCCode ServerAccess::snapshot(const Session& session, std::shared_ptr<const ServerState>& state,
                               StatePart part) const {
    try {
        state = net.snapshot(session.server, part);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    // A null snapshot without an exception means the server is not in the network.
    return state ? NW_OK : UNKNOWN_SERVER;
}

NWCCode ServerAccess::read(const Session& session, const std::function<NWCCode(const ServerState&)>& reader,
                           StatePart part) const {
    std::shared_ptr<const ServerState> state;
    // Any nonzero code ends the read before reader runs, so reader never gets a null state.
    if (const NWCCode code = snapshot(session, state, part))
        return code;
    return reader(*state);
}

NWCCode ServerAccess::readServer(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader,
                                 StatePart part) const {
    Session session;
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    return read(session, reader, part);
}

NWCCode ServerAccess::readServerLoggedIn(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader,
                                         StatePart part) const {
    Session session;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = loggedInState(handle, session, state, part))
        return code;
    return reader(*state);
}

NWCCode ServerAccess::loggedInState(NWConnHandle handle, Session& session, std::shared_ptr<const ServerState>& state,
                                    StatePart part) const {
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    // The login test comes after the handle lookup, so an unknown handle reports the table's code
    // rather than ACCESS_DENIED.
    if (!session.authenticated)
        return ACCESS_DENIED;
    return snapshot(session, state, part);
}

NWCCode ServerAccess::change(const Session& session, bool needsSupervisor,
                             const std::function<NWCCode(ServerState&)>& change, StatePart part) const {
    // Refused before update is called; the supervisor test has to wait until the edit runs,
    // because it needs the state update hands over.
    if (!session.authenticated)
        return ACCESS_DENIED;
    try {
        return net.update(
            session.server,
            [&](ServerState& state) -> NWCCode {
                // Checked against the state passed to the edit, so a supervisor status removed
                // just before the change is already seen.
                if (needsSupervisor && !isSupervisor(session, state))
                    return ACCESS_DENIED;
                return change(state);
            },
            part);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
}

NWCCode ServerAccess::supervisorChange(NWConnHandle handle, const std::function<NWCCode(ServerState&)>& change,
                                       StatePart part) const {
    Session session;
    if (const NWCCode code = table.byHandle(handle, session))
        return code;
    return this->change(session, true, change, part);
}

bool ServerAccess::isSupervisor(const Session& session, const ServerState& state) {
    // Every part of a state knows its console operators: no object needs reading for this.
    return session.authenticated && state.isConsoleOperator(session.objectId);
}

namespace {

std::string refusal(const Session& session, const ServerPath& path, FileOperation operation) {
    // For Create, rights and the message refer to the parent folder, where the new entry would go;
    // fileAccess checks the same place. Example: creating SYS:PUBLIC\A.TXT is reported at
    // SYS:PUBLIC. A path with no parent is used itself.
    const ServerPath where = operation == FileOperation::Create ? path.Parent().value_or(path) : path;
    const std::string place = where.Unc();
    if (!session.authenticated)
        return place + ": the connection is not logged in to " + session.server + ", so it reaches SYS:LOGIN only";
    return place + ": the " + rightNeededFor(operation) + " right is needed there";
}

} // namespace

Accessor ServerAccess::accessor(const Session& session, const std::shared_ptr<const ServerState>& state) const {
    Accessor who;
    who.authenticated = session.authenticated;
    who.supervisor = isSupervisor(session, *state);
    who.objectId = session.objectId;
    // Supervisors and sessions that are not logged in skip the identity lookup, which leaves
    // identities empty.
    if (who.authenticated && !who.supervisor)
        who.identities = net.trusteeIdentities(session.server, state, session.objectId);
    return who;
}

std::uint16_t ServerAccess::rightsAt(const Session& session, const std::shared_ptr<const ServerState>& state,
                                     const ServerPath& path) const {
    return effectiveRights(accessor(session, state), state->trustees, path);
}

bool ServerAccess::visible(const Session& session, const std::shared_ptr<const ServerState>& state,
                           const ServerPath& path) const {
    return isVisible(accessor(session, state), state->trustees, path);
}

NWCCode ServerAccess::fileAccess(const Session& session, const std::shared_ptr<const ServerState>& state,
                                 const ServerPath& path, FileOperation operation) const {
    std::uint16_t rights = 0;
    // rightsAt can throw while reading trustee identities; that becomes IO_ERROR instead of a
    // refusal.
    try {
        rights = rightsAt(session, state, operation == FileOperation::Create ? path.Parent().value_or(path) : path);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    const NWCCode code = checkRights(rights, operation);
    // Only a refusal is noted, with the place checked and the missing right or the login reason.
    if (code)
        noteFailure(refusal(session, path, operation));
    return code;
}

} // namespace kelmo::netware::emulation
