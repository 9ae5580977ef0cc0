#pragma once
// Paths on the emulated servers in the forms the client API takes them: "VOL:DIR" on a connection's
// server, "SERVER/VOL:DIR", "\\SERVER\VOL\DIR" and "X:\DIR" on a mapped drive; and where each lies on this
// machine. A ".." never leads above its volume.

#include "netware/NetWareTypes.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

// A path on one server: volume and components below it.
struct ServerPath {
    std::string server;
    std::string volume;
    std::vector<std::string> components;
    // "VOL:DIR\SUB" in upper case: the key of trustees, locks and drive mappings.
    std::string key() const;
};

bool isUncPath(const std::string& path);
bool isDriveLetterPath(const std::string& path);
// The components of base followed by those of path, or nullopt when ".." would leave the volume.
std::optional<std::vector<std::string>> appendedPath(std::vector<std::string> base, const std::string& path);

class ServerPaths {
public:
    ServerPaths(const Network& net, SessionTable& sessions);

    // "VOL:DIR" or "SERVER/VOL:DIR" on the session's server; INVALID_PATH for another server's.
    NWCCode splitSessionPath(const Session& session, const std::string& path, ServerPath& result) const;
    // The same for the server of a connection handle, whose session is handed back as well.
    NWCCode splitHandlePath(NWConnHandle handle, const std::string& path, Session& session, ServerPath& result) const;
    // Any of the forms, on whichever server it names.
    NWCCode splitAnyPath(const std::string& path, ServerPath& result) const;

    // The path's place on this machine, its server's state just read (the state must be that server's).
    NWCCode hostPath(const ServerState& state, const ServerPath& path, std::filesystem::path& host) const;
    // The same, reading the server's state.
    NWCCode hostPath(const ServerPath& path, std::filesystem::path& host) const;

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
