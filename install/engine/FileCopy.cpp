/*
 * Copies installed files. CopyFileContents streams a regular file into the target in 64 KiB reads,
 * gives a regular target the source's permission bits, syncs it and checks the close. Each failure
 * becomes a std::system_error that names the path. CopyProgramFile first tries strip on ELF files
 * and falls back to the plain copy.
 */
#include "install/engine/FileCopy.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The strip of binutils, by its full path: never one that PATH happens to name.
constexpr const char* StripProgram = "/usr/bin/strip";

// Closes its descriptor on destruction unless close() already did. close() returns the result and
// leaves -1, so nothing is closed twice.
class Descriptor {
public:
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    // Closes now, so that a failing close (a delayed write error) is seen.
    int close() {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }

private:
    int fd;
};

[[noreturn]] void Fail(int error, const fs::path& path) {
    throw std::system_error(error, std::generic_category(), path.string());
}

// write may take fewer bytes than asked, so the loop moves past each partial write. EINTR retries,
// and any other error throws.
void WriteAll(int target, const char* bytes, std::size_t count, const fs::path& path) {
    while (count > 0) {
        const ssize_t written = ::write(target, bytes, count);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, path);
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// A file that cannot be opened, or gives fewer than four bytes, is not ELF. O_NONBLOCK keeps a
// FIFO from blocking the open.
bool IsElf(const fs::path& file) {
    const Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::array<char, 4> magic{};
    return descriptor.get() >= 0 && ::read(descriptor.get(), magic.data(), magic.size()) == 4 &&
           magic == std::array<char, 4>{'\x7f', 'E', 'L', 'F'};
}

// Runs strip into target; false when it is not there or does not succeed.
bool Strip(const fs::path& source, const fs::path& target) {
    // The child inherits this process's environment. A spawn failure, a wait error other than
    // EINTR, death by a signal, or a nonzero exit all give false.
    if (::access(StripProgram, X_OK) != 0)
        return false;
    std::string program = StripProgram;
    std::string option = "--strip-debug";
    std::string output = "-o";
    std::string into = target.string();
    std::string from = source.string();
    char* arguments[] = {program.data(), option.data(), output.data(), into.data(), from.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, StripProgram, nullptr, nullptr, arguments, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void CopyFileContents(const fs::path& source, const fs::path& target) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        Fail(errno, source);
    struct stat sourceEntry {};
    if (::fstat(in.get(), &sourceEntry) != 0)
        Fail(errno, source);
    if (!S_ISREG(sourceEntry.st_mode))
        Fail(EINVAL, source);
    // The target is created with mode 0600 and gets the source's bits only once it is known to be
    // a regular file.
    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.get() < 0)
        Fail(errno, target);
    struct stat targetEntry {};
    if (::fstat(out.get(), &targetEntry) != 0)
        Fail(errno, target);
    // Only a file of our own gets the source's permissions (never a device named as the target).
    if (S_ISREG(targetEntry.st_mode) && ::fchmod(out.get(), sourceEntry.st_mode & 0777) != 0)
        Fail(errno, target);
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t count = ::read(in.get(), buffer.data(), buffer.size());
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, source);
        }
        WriteAll(out.get(), buffer.data(), static_cast<std::size_t>(count), target);
    }
    // Syncing before the close makes a failed write to the disk show up here as a failure.
    if (S_ISREG(targetEntry.st_mode) && ::fsync(out.get()) != 0)
        Fail(errno, target);
    if (out.close() != 0)
        Fail(errno, target);
}

void CopyProgramFile(const fs::path& source, const fs::path& target) {
    if (IsElf(source) && Strip(source, target)) {
        // strip writes its output with the source's mode; the copy reaches the disk like any other.
        const Descriptor out(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
        if (out.get() < 0 || ::fsync(out.get()) != 0)
            Fail(errno, target);
        return;
    }
    // Removing the target first, with errors ignored, drops whatever output strip may have left,
    // so the plain copy creates a new file.
    std::error_code ignored;
    fs::remove(target, ignored);
    CopyFileContents(source, target);
}

} // namespace kelmo::install
