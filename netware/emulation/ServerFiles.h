#pragma once
// Whole files on the emulated servers, by any path form: where one lies on this machine, reading and
// writing one (a write replaces the file complete or not at all), and file locks that every program on the
// machine sees. Reaching a file needs a connection to its server and the rights FileRights.h describes.

#include "netware/NetWareTypes.h"
#include "netware/emulation/FileLocks.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <string>

namespace kelmo::netware::emulation {

class ServerFiles {
public:
    ServerFiles(const Network& net, const SessionTable& sessions, const ServerAccess& access, const ServerPaths& paths);

    // Where the file lies on this machine, checked for the access the caller will make of it there.
    NWCCode localPath(const std::string& path, std::string& hostPath, FileAccess access) const;
    NWCCode readFile(const std::string& path, std::string& content) const;
    NWCCode writeFile(const std::string& path, const std::string& content) const;
    NWCCode lockFile(const std::string& path);
    NWCCode unlockFile(const std::string& path);

private:
    // A file's path on this machine, checked for the access by the connection to the server it lies on.
    NWCCode accessibleFile(const std::string& path, FileAccess access, ServerPath& target,
                           std::filesystem::path& host) const;
    std::filesystem::path lockFileOf(const ServerPath& path) const;

    const Network& net;
    const SessionTable& sessions;
    const ServerAccess& access;
    const ServerPaths& paths;
    FileLocks locks;
};

} // namespace kelmo::netware::emulation
