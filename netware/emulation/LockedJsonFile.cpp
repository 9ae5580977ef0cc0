#include "netware/emulation/LockedJsonFile.h"

#include "base/AtomicFile.h"

#include "netware/emulation/ServerState.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::netware::emulation {

namespace {

// Holds an flock on the lock file for its lifetime.
class FileLock {
public:
    FileLock(const std::filesystem::path& path, bool exclusive) {
        // Readable by all who may use the server; a lock file or folder the user may not write is still
        // locked through a read-only descriptor (flock needs no more).
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw StateFileError("cannot open lock file " + path.string() + ": " + std::strerror(errno));
        while (::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                throw StateFileError("cannot lock " + path.string());
            }
        }
    }
    ~FileLock() {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd = -1;
};

} // namespace

nlohmann::json loadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    std::stringstream content;
    content << in.rdbuf();
    auto parsed = nlohmann::json::parse(content.str(), nullptr, false);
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

LockedJsonFile::LockedJsonFile(std::filesystem::path file_, std::filesystem::path lockFile_)
    : file(std::move(file_)), lockFile(std::move(lockFile_)) {}

void LockedJsonFile::read(const std::function<void(const nlohmann::json&)>& reader) const {
    FileLock lock(lockFile, false);
    nlohmann::json content;
    try {
        content = loadJsonFile(file);
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
    // A reader that finds the content malformed says so without knowing the file: name it here.
    try {
        reader(content);
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
}

void LockedJsonFile::update(const std::function<bool(nlohmann::json&)>& change) const {
    FileLock lock(lockFile, true);
    nlohmann::json content;
    bool write = false;
    try {
        content = loadJsonFile(file);
        write = change(content);
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
    if (write)
        writeFileAtomically(file, content.dump(2) + "\n");
}

void LockedJsonFile::withSharedLock(const std::function<void()>& use) const {
    FileLock lock(lockFile, false);
    try {
        use();
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
}

void LockedJsonFile::withExclusiveLock(const std::function<void()>& use) const {
    FileLock lock(lockFile, true);
    try {
        use();
    } catch (const StateFileError& e) {
        throw StateFileError(file.string() + ": " + e.what());
    }
}

std::optional<FileIdentity> FileIdentity::of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::nullopt;
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.size = static_cast<std::uint64_t>(info.st_size);
    identity.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    identity.changed = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return identity;
}

} // namespace kelmo::netware::emulation
