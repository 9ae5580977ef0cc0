/*
 * Implements server file locks as flock locks on companion files named by a hash of the
 * upper-cased server path. lock takes an exclusive flock and keeps its descriptor open in held
 * until unlock closes it or the object is destroyed. whileUnlocked takes a shared flock for the
 * length of one piece of work. A mutex guards held, so the threads of one program share one set of
 * locks.
 */
#include "netware/emulation/FileLocks.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NameRules.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

constexpr const char* LockFolder = "locks";

int openLockFile(const fs::path& file) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // Errors from creating the folder are dropped; if it is missing, open fails and the caller
    // gets a negative descriptor. O_CLOEXEC keeps the lock out of child processes.
    return ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

// LOCK_NB makes a lock held elsewhere fail at once instead of waiting; only an interrupted call is
// retried.
bool tryLock(int fd, int operation) {
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// FNV-1a: a name that stays the same from run to run and program to program.
std::uint64_t stableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

FileLocks::~FileLocks() {
    for (const auto& [file, fd] : held)
        ::close(fd);
}

fs::path FileLocks::lockFileOf(const fs::path& serverFolder, const std::string& serverPath) {
    // Sixteen hex digits plus ".lock" take 21 characters, well inside the buffer. Upper-casing
    // first gives "sys:a" and "SYS:A" the same file.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lock",
                  static_cast<unsigned long long>(stableHash(upperCase(serverPath))));
    return serverFolder / LockFolder / name;
}

NWCCode FileLocks::lock(const fs::path& lockFile) {
    std::lock_guard guard(mutex);
    // Returning early matters: flock locks belong to an open file, so a second open and LOCK_EX
    // here would clash with this client's own lock and fail.
    if (held.count(lockFile.string()))
        return NW_OK;
    const int fd = openLockFile(lockFile);
    if (fd < 0)
        return IO_ERROR;
    if (!tryLock(fd, LOCK_EX)) {
        ::close(fd);
        return FILE_LOCKED;
    }
    held[lockFile.string()] = fd;
    return NW_OK;
}

NWCCode FileLocks::unlock(const fs::path& lockFile) {
    std::lock_guard guard(mutex);
    const auto it = held.find(lockFile.string());
    if (it == held.end())
        return INVALID_PARAMETER;
    ::close(it->second);
    held.erase(it);
    return NW_OK;
}

NWCCode FileLocks::whileUnlocked(const fs::path& lockFile, const std::function<NWCCode()>& work) const {
    {
        std::lock_guard guard(mutex);
        // A shared flock on a new descriptor would clash with this client's exclusive one, so work
        // runs directly, with the mutex still held.
        if (held.count(lockFile.string()))
            return work();
    }
    const int fd = openLockFile(lockFile);
    if (fd < 0)
        return IO_ERROR;
    // A shared lock lets several programs run such work at once but fails while any program holds
    // the exclusive lock.
    if (!tryLock(fd, LOCK_SH)) {
        ::close(fd);
        return FILE_LOCKED;
    }
    // The descriptor is closed on both the normal and the exception path, so the shared lock never
    // outlives the work.
    try {
        const NWCCode code = work();
        ::close(fd);
        return code;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

} // namespace kelmo::netware::emulation
