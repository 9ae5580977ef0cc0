#pragma once
// Whole files on the emulated servers, by any path form: where one lies on this machine, reading and
// writing one (a write replaces the file complete or not at all), and file locks that every program on the
// machine sees. Reaching a file needs a connection to its server and the rights FileRights.h describes:
// Read to read or lock it, Write to replace it, Create in its folder to make it, Erase to remove it.

#include "netware/NetWareTypes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/FileLocks.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <string>

namespace kelmo::netware::emulation {

// What a caller will do with a host path it asks for.
enum class HostPathUse {
    Read,   // read the file, or list the folder
    Write,  // write or replace the file (Write right, or Create in its folder for a new one)
    Remove, // remove the file or folder (Erase right)
};

class ServerFiles {
public:
    ServerFiles(const Network& net, const SessionTable& sessions, const ServerAccess& access, const ServerPaths& paths);

    // Where the file lies on this machine, checked for what the caller will do with it there.
    NWCCode localPath(const std::string& path, std::string& hostPath, HostPathUse use) const;
    NWCCode readFile(const std::string& path, std::string& content) const;
    NWCCode writeFile(const std::string& path, const std::string& content) const;
    NWCCode lockFile(const std::string& path);
    NWCCode unlockFile(const std::string& path);

private:
    // A path, the connection to its server and where it lies on this machine.
    struct Resolved {
        std::optional<ServerPath> target;
        Session session;
        std::shared_ptr<const ServerState> state;
        std::filesystem::path host;
    };
    NWCCode resolve(const std::string& path, Resolved& resolved) const;
    // The operation a use of the path is, as the path stands on this machine now.
    static FileOperation operationFor(const Resolved& resolved, HostPathUse use);
    std::filesystem::path lockFileOf(const ServerPath& path) const;

    const Network& net;
    const SessionTable& sessions;
    const ServerAccess& access;
    const ServerPaths& paths;
    FileLocks locks;
};

} // namespace kelmo::netware::emulation
