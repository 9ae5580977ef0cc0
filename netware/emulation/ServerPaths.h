#pragma once
// Paths on the emulated servers in the forms the client API takes them: "VOL:DIR" on a connection's
// server, "SERVER/VOL:DIR", "\\SERVER\VOL\DIR" and "X:\DIR" on a mapped drive; and where each lies on this
// machine. Every form is read by the one grammar of server paths (netware/ServerPath.h), so a ".." never leads
// above its volume and a volume is matched by one spelling whatever the caller typed.

#include "netware/NetWareTypes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kelmo::netware::emulation {

class ServerPaths {
public:
    ServerPaths(const Network& net, SessionTable& sessions);

    // "VOL:DIR" or "SERVER/VOL:DIR" on the session's server; INVALID_PATH for another server's.
    NWCCode splitSessionPath(const Session& session, const std::string& path, std::optional<ServerPath>& result) const;
    // The same for the server of a connection handle, whose session is handed back as well.
    NWCCode splitHandlePath(NWConnHandle handle, const std::string& path, Session& session,
                            std::optional<ServerPath>& result) const;
    // Any of the forms, on whichever server it names.
    NWCCode splitAnyPath(const std::string& path, std::optional<ServerPath>& result) const;

    // The path's place on this machine, its server's state just read (the state must be that server's).
    NWCCode hostPath(const ServerState& state, const ServerPath& path, std::filesystem::path& host) const;

    // "SERVER/VOL:DIR" split, with a new handle to the attached server.
    NWCCode parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle, std::string& volume,
                            std::string& directory);
    // A UNC or drive-letter path as "VOL:DIR", with a new handle to the attached server.
    NWCCode parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath);

private:
    NWCCode openAttached(const std::string& server, NWConnHandle& handle, std::string& actualName);

    const Network& net;
    SessionTable& sessions;
};

} // namespace kelmo::netware::emulation
