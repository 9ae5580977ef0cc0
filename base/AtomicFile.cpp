/*
 * Writes a file complete or not at all: the bytes go to a uniquely named temporary in the target's
 * folder, are forced to the disk, and only then does the temporary get renamed over the target. An
 * AtomicFile is used in the order construct, Write, then Commit or CommitAsNew. The done flag
 * records that one of them finished, so the destructor removes the temporary only when none did.
 * Temporaries and links share one name pattern, so RemoveStaleTemporaries can find those an
 * earlier writer left and delete the ones older than an hour.
 */
#include "base/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelmo::base {

namespace fs = std::filesystem;

namespace {

constexpr auto StaleAfter = std::chrono::hours(1);
constexpr std::string_view TempSuffix = ".tmp";

[[noreturn]] void ThrowError(int error, const fs::path& path) {
    throw std::system_error(error != 0 ? error : EIO, std::generic_category(), path.string());
}

std::string RandomSuffix() {
    static std::minstd_rand generator(
        std::random_device{}() ^
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters[generator() % letters.size()];
    return suffix;
}

fs::path FolderOf(const fs::path& target) {
    // A bare name such as "menu.cfg" has no parent and gives ".", so the temporary still lands in
    // the target's own folder.
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string TempPrefix(const fs::path& target) {
    // For "data/menu.cfg" this gives ".menu.cfg.", and TempCandidate then makes ".menu.cfg.<8
    // letters>.tmp".
    return "." + target.filename().string() + ".";
}

// Temporary files of the same target that a killed writer left behind.
void RemoveStaleTemporaries(const fs::path& target) {
    const std::string prefix = TempPrefix(target);
    const auto cutoff = fs::file_time_type::clock::now() - StaleAfter;
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(target), error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only names of exactly that shape count: with the prefix ".menu.cfg." the name must be 10
        // + 8 + 4 = 22 bytes long, so other files that merely share the prefix are kept.
        if (name.size() != prefix.size() + 8 + TempSuffix.size() || !name.starts_with(prefix) ||
            !name.ends_with(TempSuffix))
            continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && it->last_write_time(ignored) < cutoff)
            fs::remove(it->path(), ignored);
    }
}

fs::path TempCandidate(const fs::path& target) {
    return FolderOf(target) / (TempPrefix(target) + RandomSuffix() + std::string(TempSuffix));
}

// Creates a new, empty file next to target whose name no other file has.
fs::path CreateTempNextTo(const fs::path& target) {
    int lastError = EEXIST;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = TempCandidate(target);
        errno = 0;
        // The "x" flag makes fopen fail with EEXIST instead of opening an existing file, so two
        // writers never share a temporary.
        std::FILE* file = std::fopen(candidate.string().c_str(), "wbx");
        if (file != nullptr) {
            std::fclose(file);
            return candidate;
        }
        lastError = errno;
        if (lastError != EEXIST)
            break;
    }
    ThrowError(lastError, target);
}

} // namespace

void SyncFileToDisk(std::FILE* file, const fs::path& path) {
    errno = 0;
    // fflush first hands the stdio buffer to the system; the sync that follows only forces what
    // the system already holds.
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

void CheckWritable(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status) || fs::is_symlink(status))
        return; // nothing there, or a link that is replaced and never written through
#ifdef _WIN32
    if (_access(path.string().c_str(), 2) != 0)
        ThrowError(EACCES, path);
#else
    if (::access(path.c_str(), W_OK) != 0)
        ThrowError(errno == EROFS ? EROFS : EACCES, path);
#endif
}

AtomicFile::AtomicFile(fs::path targetPath) : target(std::move(targetPath)) {
    RemoveStaleTemporaries(target);
    temp = CreateTempNextTo(target);
}

AtomicFile::~AtomicFile() {
    if (!done)
        Discard();
}

void AtomicFile::Discard() noexcept {
    std::error_code ignored;
    fs::remove(temp, ignored);
    done = true;
}

void AtomicFile::Write(std::string_view bytes) {
    errno = 0;
    // "wb" truncates, so each Write replaces the temporary's content, and a second call keeps only
    // the second bytes.
    std::FILE* file = std::fopen(temp.string().c_str(), "wb");
    if (file == nullptr)
        ThrowError(errno, target);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const int writeError = errno;
    try {
        if (!written)
            ThrowError(writeError, target);
        SyncFileToDisk(file, target);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    if (std::fclose(file) != 0)
        ThrowError(errno, target);
}

void AtomicFile::Commit() {
    CheckWritable(target);
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(target, error);
    // Only an existing regular file lends its permissions. A failure here is not reported, because
    // the rename below reuses error and clears it when it succeeds.
    if (!error && fs::is_regular_file(existing))
        fs::permissions(temp, existing.permissions(), fs::perm_options::replace, error);
    fs::rename(temp, target, error);
    if (error)
        throw std::system_error(error, target.string());
    // Set only after the rename succeeded; when it throws, done stays false and the destructor
    // removes the temporary.
    done = true;
}

bool AtomicFile::CommitAsNew(const fs::path& name) {
#ifndef _WIN32
    // link fails with EEXIST rather than replacing an existing name; on success the file has two
    // names and Discard drops the temporary one.
    if (::link(temp.c_str(), name.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        ThrowError(errno, name);
    }
    Discard();
    return true;
#else
    // rename does not replace an existing file on Windows.
    if (std::rename(temp.string().c_str(), name.string().c_str()) == 0) {
        done = true;
        return true;
    }
    std::error_code error;
    if (fs::exists(name, error))
        return false;
    ThrowError(errno, name);
#endif
}

fs::path LinkNextTo(const fs::path& existing, const fs::path& target) {
#ifndef _WIN32
    RemoveStaleTemporaries(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = TempCandidate(target);
        if (::link(existing.c_str(), candidate.c_str()) == 0)
            return candidate;
        if (errno != EEXIST)
            break;
    }
#else
    (void)existing;
    (void)target;
#endif
    // Reached on Windows always, and elsewhere when linking fails for a reason other than a taken
    // name, or after 100 taken names.
    return {};
}

void WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    AtomicFile atomic(path);
    atomic.Write(bytes);
    atomic.Commit();
}

} // namespace kelmo::base
