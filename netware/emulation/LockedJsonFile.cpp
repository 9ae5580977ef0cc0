#include "netware/emulation/LockedJsonFile.h"

#include "netware/emulation/ServerState.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace kelmo::netware::emulation {

namespace {

// Holds an flock on the lock file for its lifetime.
class FileLock {
public:
    FileLock(const std::filesystem::path& path, bool exclusive) {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
    std::random_device random;
    const auto temp = target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(::getpid()) + "_" +
                                              std::to_string(random()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw StateFileError("cannot write " + temp.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        throw StateFileError("cannot write " + target.string());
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

void LockedJsonFile::removeWithLock(const std::function<void()>& removal) const {
    FileLock lock(lockFile, true);
    removal();
}

} // namespace kelmo::netware::emulation
