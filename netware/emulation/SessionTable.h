#pragma once
// The connections this process reaches the emulated servers through. A connection reference belongs to
// the workstation, which every program on the machine shares; a connection handle belongs to this process
// and stands for one reference.

#include "netware/NetWareTypes.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/Workstation.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kelmo::netware::emulation {

// One attached connection as the workstation holds it now.
struct Session {
    NWConnRef ref = 0;
    std::string server;
    bool authenticated = false;
    NWObjectId objectId = 0;
    std::string workstation; // the identity of the workstation file that issued the reference

    static Session of(const WorkstationConnection& connection, const std::string& workstation);
};

class SessionTable {
public:
    SessionTable(const Workstation& station, const Network& net);

    // The workstation's state, or nullptr when it cannot be read; each caller answers that in its own code.
    std::shared_ptr<const WorkstationState> workstationState() const;
    // IO_ERROR when the workstation's file cannot be read or written.
    NWCCode updateWorkstation(const std::function<NWCCode(WorkstationState&, bool& write)>& change) const;

    // INVALID_CONNECTION for a reference or handle that stands for no connection to an existing server. A handle
    // stands for the connection it was opened on: the same reference, to the same server, in the same
    // workstation file. A detached connection, a workstation file made anew or a server removed ends it, even
    // when its reference is issued again. This is the one place that tells whether a connection still stands.
    NWCCode byRef(NWConnRef ref, Session& session) const;
    NWCCode byHandle(NWConnHandle handle, Session& session) const;
    // The connection this workstation has to a server attached by name.
    NWCCode attached(const std::string& server, Session& session) const;

    NWCCode open(NWConnRef ref, NWConnHandle& handle);
    // False when the handle was not open.
    bool close(NWConnHandle handle);
    NWCCode refOf(NWConnHandle handle, NWConnRef& ref) const;

private:
    const Workstation& station;
    const Network& net;
    // What a handle was opened on.
    struct Opened {
        NWConnRef ref = 0;
        std::string server;
        std::string workstation;
    };
    mutable std::mutex mutex; // background threads open handles too
    std::map<NWConnHandle, Opened> handles;
    NWConnHandle nextHandle = 1;
};

} // namespace kelmo::netware::emulation
