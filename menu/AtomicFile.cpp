/*
 * Writes a file complete or not at all. The AtomicFile constructor reserves an empty, hidden
 * temporary file with a fresh name next to the target. WriteFileAtomically fills that file,
 * flushes it to the disk and closes it, then Commit renames it over the target; an AtomicFile
 * destroyed before Commit removes the file. Failures become std::system_error naming the target.
 * The backup helpers copy an existing file to its BAK name.
 */
#include "menu/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kelmo::menu {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowError(int error, const fs::path& path) {
    // An errno of 0 (a failure that set none) is reported as EIO, so the exception never says "no
    // error".
    throw std::system_error(error != 0 ? error : EIO, std::generic_category(), path.string());
}

std::string RandomSuffix() {
    // Seeded once from the steady clock; later calls continue the same sequence.
    static std::minstd_rand generator(
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    constexpr const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters[generator() % 36];
    return suffix;
}

// Creates a new, empty file next to target whose name no other file has.
fs::path CreateTempNextTo(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    int lastError = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For "dir/VELDAR.MNU" this gives "dir/.VELDAR.MNU.<8 letters or digits>.tmp".
        fs::path candidate = folder / ("." + target.filename().string() + "." + RandomSuffix() + ".tmp");
        errno = 0;
        // The "x" mode fails with EEXIST when the name exists, so an existing file is never taken
        // over. Any other error ends the attempts at once.
        std::FILE* file = std::fopen(candidate.string().c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            return candidate;
        }
        lastError = errno;
        if (lastError != EEXIST)
            break;
    }
    // After 100 collisions the error reported is EEXIST.
    ThrowError(lastError, target);
}

} // namespace

void SyncFileToDisk(std::FILE* file, const fs::path& path) {
    errno = 0;
    if (std::fflush(file) != 0)
        ThrowError(errno, path);
#ifdef _WIN32
    if (_commit(_fileno(file)) != 0)
        ThrowError(errno, path);
#else
    if (fsync(fileno(file)) != 0)
        ThrowError(errno, path);
#endif
}

AtomicFile::AtomicFile(fs::path targetPath) : target(std::move(targetPath)), temp(CreateTempNextTo(target)) {}

AtomicFile::~AtomicFile() {
    if (!done)
        Discard();
}

void AtomicFile::Discard() noexcept {
    std::error_code ignored;
    fs::remove(temp, ignored);
    done = true;
}

void AtomicFile::Commit() {
    std::error_code error;
    const fs::file_status existing = fs::status(target, error);
    if (!error && fs::exists(existing))
        fs::permissions(temp, existing.permissions(), fs::perm_options::replace, error);
    fs::rename(temp, target, error);
    if (error)
        throw std::system_error(error, target.string());
    done = true;
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    AtomicFile atomic(path);
    errno = 0;
    std::FILE* file = std::fopen(atomic.TempPath().string().c_str(), "wb");
    if (file == nullptr)
        ThrowError(errno, path);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved before fclose in the handler can change errno.
    const int writeError = errno;
    try {
        if (!written)
            ThrowError(writeError, path);
        SyncFileToDisk(file, path);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0)
        ThrowError(errno, path);
    // Reached only after a successful close; any earlier throw leaves the destructor to remove the
    // temporary file.
    atomic.Commit();
}

std::string BackupFileName(const std::string& fileName) {
    const std::size_t separator = fileName.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = fileName.rfind('.');
    // A dot before the last separator belongs to a folder: "a.d/FILE" gives "a.d/FILE.BAK".
    if (dot == std::string::npos || dot < nameStart)
        return fileName + ".BAK";
    return fileName.substr(0, dot + 1) + "BAK";
}

bool MakeBackupCopy(const std::string& fileName) {
    std::error_code error;
    if (!fs::is_regular_file(fileName, error))
        return false;
    const std::string backup = BackupFileName(fileName);
    // Prevents copying a file onto itself, as with a name already ending in ".BAK". A missing
    // backup makes equivalent report false, and the copy goes ahead.
    if (fs::equivalent(fileName, backup, error))
        return false;
    return fs::copy_file(fileName, backup, fs::copy_options::overwrite_existing, error) && !error;
}

} // namespace kelmo::menu
