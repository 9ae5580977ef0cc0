#pragma once
// Locks on files of the emulated servers, held by one client (one program). A lock is an flock on a
// companion file in the server's lock folder, so every program on the machine sees it and it ends with
// the program that holds it.

#include "netware/NetWareTypes.h"

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace kelmo::netware::emulation {

class FileLocks {
public:
    FileLocks() = default;
    ~FileLocks();
    FileLocks(const FileLocks&) = delete;
    FileLocks& operator=(const FileLocks&) = delete;

    // The companion file of a server path ("VOL:DIR\FILE", any case) in the server's folder.
    static std::filesystem::path lockFileOf(const std::filesystem::path& serverFolder, const std::string& serverPath);

    // FILE_LOCKED when another program holds the lock; locking twice is no fault.
    NWCCode lock(const std::filesystem::path& lockFile);
    // INVALID_PARAMETER when this client does not hold the lock.
    NWCCode unlock(const std::filesystem::path& lockFile);
    // Runs work while no other program can lock the file; FILE_LOCKED when one holds it. This client's own
    // lock lets its work through.
    NWCCode whileUnlocked(const std::filesystem::path& lockFile, const std::function<NWCCode()>& work) const;

private:
    mutable std::mutex mutex;
    std::map<std::string, int> held; // lock file → open descriptor holding the lock
};

} // namespace kelmo::netware::emulation
