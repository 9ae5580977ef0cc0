/*
 * Provides the file helpers behind the shared state files. A scoped flock on a companion lock file
 * wraps the caller's work, and JSON loading tells a missing file from an unreadable one. Atomic
 * writes go through the base library, with their failures rethrown as StateFileError, and
 * FileIdentity is taken from stat.
 */
#include "netware/emulation/LockedJsonFile.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"

#include "netware/emulation/ServerState.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::netware::emulation {

namespace {

// Holds an flock on the lock file for its lifetime.
class FileLock {
public:
    // The lock file is created with mode 0644 if missing. When it cannot be opened for writing
    // (EACCES or EROFS), a read-only descriptor is tried, since flock takes either lock kind on
    // any open descriptor.
    FileLock(const std::filesystem::path& path, bool exclusive) {
        // Readable by all who may use the server; a lock file or folder the user may not write is still
        // locked through a read-only descriptor (flock needs no more).
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw StateFileError("cannot open lock file " + path.string() + ": " + std::strerror(errno));
        // A lock wait interrupted by a signal is retried. Any other failure closes the descriptor
        // before throwing, because no destructor runs when a constructor throws.
        while (::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                throw StateFileError("cannot lock " + path.string());
            }
        }
    }
    // Unlocks before closing; closing the descriptor would end the lock in any case.
    ~FileLock() {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
    // Not copyable, so one descriptor is never unlocked and closed twice.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd = -1;
};

} // namespace

nlohmann::json loadJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string content;
    try {
        content = base::ReadFileBytes(file, maxBytes);
    } catch (const std::system_error& e) {
        if (e.code() == std::errc::no_such_file_or_directory)
            return nullptr;
        throw StateFileError("cannot read " + file.string() + ": " + e.code().message());
    }
    // With exceptions off, malformed input parses to a discarded value, which is turned into
    // StateFileError here.
    auto parsed = nlohmann::json::parse(content, nullptr, false);
    if (parsed.is_discarded())
        throw StateFileError("not valid JSON");
    return parsed;
}

void writeFileAtomically(const std::filesystem::path& target, const std::string& content) {
    try {
        base::WriteFileAtomically(target, content);
    } catch (const std::system_error& e) {
        throw StateFileError("cannot write " + target.string() + ": " + e.code().message());
    }
}

void writePrivateFileAtomically(const std::filesystem::path& target, const std::string& content) {
    namespace fs = std::filesystem;
    constexpr fs::perms OwnerOnly = fs::perms::owner_read | fs::perms::owner_write;
    try {
        base::AtomicFile file(target);
        // Before the content is in it, so that no other user can open it meanwhile.
        fs::permissions(file.TempPath(), OwnerOnly, fs::perm_options::replace);
        file.Write(content);
        file.Commit();
        // A file made by an earlier version keeps its mode through the commit.
        fs::permissions(target, OwnerOnly, fs::perm_options::replace);
    } catch (const std::system_error& e) {
        // Also a filesystem_error of the permission changes.
        throw StateFileError("cannot write " + target.string() + ": " + e.code().message());
    }
}

LockedJsonFile::LockedJsonFile(std::filesystem::path file_, std::filesystem::path lockFile_)
    : file(std::move(file_)), lockFile(std::move(lockFile_)) {}

// The lock is held for the whole call and released by FileLock's destructor also when use throws.
// Only a StateFileError is rewrapped with the file's path; other exceptions pass unchanged.
void LockedJsonFile::withSharedLock(const std::function<void()>& use) const {
    FileLock lock(lockFile, false);
    try {
        use();
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
}

// Works as withSharedLock does, but the exclusive flock waits until every shared holder has let
// go.
void LockedJsonFile::withExclusiveLock(const std::function<void()>& use) const {
    FileLock lock(lockFile, true);
    try {
        use();
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
}

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& file) {
    // stat follows links, so the identity is that of the file a link points to. Any stat failure,
    // not only a missing file, yields nullopt.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    // Times are nanoseconds, with the seconds widened to 64 bits before multiplying: 2 s and 5 ns
    // give 2000000005.
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

} // namespace kelmo::netware::emulation
