#pragma once
// Volumes and folders of the emulated servers: volume numbers and name spaces, directory handles and the
// scans through them, new folders and trustees. A directory handle belongs to the process, as with a real
// client; its folder is checked (rights, links, name space) when the handle is allocated and read once,
// on the first scan, so that a scan steps through one listing however many calls it takes.

#include "netware/NetWareClient.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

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
        std::string volume;
        std::vector<std::string> components;
        std::filesystem::path host;
        std::vector<std::uint8_t> nameSpaces; // the volume's
        // The folder's entries per name space, read on the first scan.
        std::map<std::uint8_t, std::shared_ptr<const std::vector<DirEntry>>> listings;
    };

    // A path relative to a directory handle (0: a full path) with the session of the connection handle.
    NWCCode dirHandlePath(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, Session& session,
                          ServerPath& result) const;
    NWCCode listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                      std::shared_ptr<const std::vector<DirEntry>>& listing);

    const SessionTable& sessions;
    const ServerAccess& access;
    const ServerPaths& paths;
    mutable std::mutex mutex; // the handle table; background threads scan folders too
    std::map<NWDirHandle, DirHandleEntry> dirHandles;
};

} // namespace kelmo::netware::emulation
