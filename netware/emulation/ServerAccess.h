#pragma once
// A session's way to its server's state: each call reads the state once, as it is at that moment, and
// hands it on; a change runs under the server's lock and is refused to those without the rights for it.

#include "netware/NetWareTypes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

#include <functional>
#include <memory>

namespace kelmo::netware::emulation {

class ServerAccess {
public:
    ServerAccess(const Network& net, const SessionTable& sessions);

    const Network& network() const { return net; }
    const SessionTable& sessions() const { return table; }

    // Each call names the part of the state it needs (StatePart); a fresh process reads only that.
    // The state of the session's server; UNKNOWN_SERVER when it is gone, IO_ERROR when it cannot be read.
    NWCCode snapshot(const Session& session, std::shared_ptr<const ServerState>& state, StatePart part) const;
    // Runs reader on the state of the session's server and answers its code.
    NWCCode read(const Session& session, const std::function<NWCCode(const ServerState&)>& reader,
                 StatePart part) const;
    // The same for the server of a connection handle, and for a logged-in one only (ACCESS_DENIED else).
    NWCCode readServer(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader,
                       StatePart part) const;
    NWCCode readServerLoggedIn(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader,
                               StatePart part) const;
    // The session of a logged-in connection handle (ACCESS_DENIED for one that is not) and its server's state.
    NWCCode loggedInState(NWConnHandle handle, Session& session, std::shared_ptr<const ServerState>& state,
                          StatePart part) const;

    // Changes the state of the session's server; ACCESS_DENIED for a session not logged in, or not a
    // supervisor when needsSupervisor. The state is written only when change answers NW_OK.
    NWCCode change(const Session& session, bool needsSupervisor, const std::function<NWCCode(ServerState&)>& change,
                   StatePart part) const;
    // A supervisor's change through a connection handle (the bindery, trustees).
    NWCCode supervisorChange(NWConnHandle handle, const std::function<NWCCode(ServerState&)>& change,
                             StatePart part) const;

    // A supervisor, or an object security-equal to one.
    static bool isSupervisor(const Session& session, const ServerState& state);
    // NW_OK when the session may make the operation on the path (FileRights.h), else the code that refuses it,
    // with the right that was missing noted as the failure's detail. state is the session's server's, just read.
    NWCCode fileAccess(const Session& session, const std::shared_ptr<const ServerState>& state, const ServerPath& path,
                       FileOperation operation) const;
    // The session's effective rights at the path. Raises StateFileError when the server cannot be read.
    std::uint16_t rightsAt(const Session& session, const std::shared_ptr<const ServerState>& state,
                           const ServerPath& path) const;
    // Whether the session sees the path (isVisible, FileRights.h). Raises StateFileError as rightsAt does.
    bool visible(const Session& session, const std::shared_ptr<const ServerState>& state, const ServerPath& path) const;

private:
    Accessor accessor(const Session& session, const std::shared_ptr<const ServerState>& state) const;

    const Network& net;
    const SessionTable& table;
};

} // namespace kelmo::netware::emulation
