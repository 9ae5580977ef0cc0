/*
 * Reads a whole regular file into a string under a size cap. The POSIX branch works on a
 * descriptor and the Windows branch on filesystem calls and ifstream. Failures become
 * std::system_error naming the path, carrying either the system's errno or a FileReadError from
 * its own error category.
 */
#include "base/FileBytes.h"

#include <cerrno>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelmo::base {

namespace fs = std::filesystem;

namespace {

class FileReadCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "kelmo.file"; }
    std::string message(int value) const override {
        switch (static_cast<FileReadError>(value)) {
        case FileReadError::NotRegularFile:
            return "not a regular file";
        case FileReadError::TooLarge:
            return "file too large";
        }
        // Reached for any value that is no enumerator, since the switch covers only the two
        // defined ones.
        return "unknown file error";
    }
};

[[noreturn]] void Fail(std::error_code code, const fs::path& path) {
    throw std::system_error(code, path.string());
}

[[noreturn]] void FailWithErrno(const fs::path& path) {
    Fail(std::error_code(errno != 0 ? errno : EIO, std::generic_category()), path);
}

#ifndef _WIN32
// Closes the descriptor on every exit path.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};
#endif

} // namespace

const std::error_category& FileReadCategory() {
    // A single static instance, so error codes of this category compare equal by category address.
    static const FileReadCategoryImpl category;
    return category;
}

std::error_code make_error_code(FileReadError error) {
    return {static_cast<int>(error), FileReadCategory()};
}

#ifndef _WIN32
std::string ReadFileBytes(const fs::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    errno = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        FailWithErrno(path);
    const Descriptor descriptor{fd};
    struct stat info {};
    // fstat runs on the opened descriptor, so the checks apply to the file actually opened rather
    // than to a name that could change in between.
    if (::fstat(fd, &info) != 0)
        FailWithErrno(path);
    if (!S_ISREG(info.st_mode))
        Fail(FileReadError::NotRegularFile, path);
    // The size is checked before any read, so an oversized file is refused without allocating;
    // reserve then makes a single allocation.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        Fail(FileReadError::TooLarge, path);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            FailWithErrno(path);
        if (got == 0)
            return bytes;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            Fail(FileReadError::TooLarge, path);
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}
#else
std::string ReadFileBytes(const fs::path& path, std::size_t maxBytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error)
        Fail(error, path);
    if (!fs::is_regular_file(status))
        Fail(FileReadError::NotRegularFile, path);
    // With an error_code, file_size returns the largest uintmax_t on failure, which also exceeds
    // maxBytes and so reports TooLarge.
    if (fs::file_size(path, error) > maxBytes)
        Fail(FileReadError::TooLarge, path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        FailWithErrno(path);
    std::string bytes;
    char chunk[65536];
    // The last partial chunk makes read fail but leaves gcount above 0, so it is still appended
    // before the loop ends.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > maxBytes)
            Fail(FileReadError::TooLarge, path);
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    // End of file sets only eofbit and failbit; badbit marks a real read error.
    if (in.bad())
        FailWithErrno(path);
    return bytes;
}
#endif

} // namespace kelmo::base
