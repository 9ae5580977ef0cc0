#pragma once
// Volumes and folders of the emulated servers: volume numbers and name spaces, directory handles and the
// scans through them, new folders and trustees. A directory handle belongs to the process, as with a real
// client; its folder is checked (rights, links, name space) when the handle is allocated and read once,
// on the first scan, so that a scan steps through one listing however many calls it takes. Every scan asks
// again whether the connection still stands as it did: a handle ends with its connection's login.
//
// A folder is listed whole with the File scan right there. Without it, a folder on the way to those the user
// has rights in shows only them, as a NetWare server shows it; any other folder cannot be reached.

#include "netware/NetWareClient.h"
#include "netware/ServerPath.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace kelmo::netware::emulation {

class FileSystem {
public:
    FileSystem(const SessionTable& sessions, const ServerAccess& access, const ServerPaths& paths);

    NWCCode volumeNumber(NWConnHandle handle, const std::string& volume, int& number) const;
    NWCCode volumeName(NWConnHandle handle, int number, std::string& volume) const;
    NWCCode volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                             std::vector<std::uint8_t>& nameSpaces) const;

    NWCCode allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                              NWDirHandle& dirHandle);
    NWCCode releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle);
    NWCCode scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                           std::uint32_t searchAttributes, std::int32_t& sequence, const std::string& pattern,
                           DirEntry& entry);
    NWCCode createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path) const;
    NWCCode addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                       std::uint16_t rights) const;
    NWCCode trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) const;

    // Drops the directory handles of a connection handle being closed.
    void forgetConnection(NWConnHandle handle);

private:
    struct DirHandleEntry {
        NWConnHandle connection = 0;
        ServerPath folder;
        std::filesystem::path host;
        std::vector<std::uint8_t> nameSpaces; // the volume's
        // Who the connection was logged in as when the folder was checked.
        bool authenticated = false;
        NWObjectId objectId = 0;
        // The folder's entries per name space, read on the first scan.
        std::map<std::uint8_t, std::shared_ptr<const std::vector<DirEntry>>> listings;
    };

    // A path relative to a directory handle (0: a full path) with the session of the connection handle.
    NWCCode dirHandlePath(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, Session& session,
                          std::optional<ServerPath>& result) const;
    // The entries of the folder the session may see, read from the host folder.
    NWCCode visibleListing(const Session& session, const ServerPath& folder, const std::filesystem::path& host,
                           std::uint8_t nameSpace, std::vector<DirEntry>& entries) const;
    NWCCode listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                      std::shared_ptr<const std::vector<DirEntry>>& listing);
    // NW_OK when the session sees the folder; NO_SEARCH_PRIVILEGE, with the reason noted, when it does not.
    NWCCode checkVisible(const Session& session, const std::shared_ptr<const ServerState>& state,
                         const ServerPath& folder) const;
    // Whether the session sees the path; false also when the server cannot be read.
    bool visibleTo(const Session& session, const std::shared_ptr<const ServerState>& state,
                   const ServerPath& path) const;

    const SessionTable& sessions;
    const ServerAccess& access;
    const ServerPaths& paths;
    mutable std::mutex mutex; // the handle table; background threads scan folders too
    std::map<NWDirHandle, DirHandleEntry> dirHandles;
};

} // namespace kelmo::netware::emulation
