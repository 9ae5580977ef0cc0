#pragma once
// A file shared by several processes: every read and every change runs under a lock on a companion lock
// file, and a change replaces the file complete-or-not-at-all (temporary file in the same folder, flushed to
// disk, renamed over), so two processes never lose each other's change.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace kelmo::netware::emulation {

class LockedJsonFile {
public:
    LockedJsonFile(std::filesystem::path file, std::filesystem::path lockFile);

    // Runs use under the shared lock; use reads the file in its own way. A StateFileError it raises is
    // reported with the file's path.
    void withSharedLock(const std::function<void()>& use) const;
    // Runs use under the exclusive lock (a change that writes the file in its own way, or its removal), so
    // that no reader or writer is half-way meanwhile. A StateFileError it raises names the file.
    void withExclusiveLock(const std::function<void()>& use) const;

    const std::filesystem::path& path() const { return file; }

private:
    std::filesystem::path file;
    std::filesystem::path lockFile;
};

// What tells one version of a file from the next: every change renames a new file over the old one, so a
// reader that finds the same identity finds the same content.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;
    bool operator==(const FileIdentity&) const = default;
    // nullopt when the file is missing.
    static std::optional<FileIdentity> of(const std::filesystem::path& file);
};

// The file's content as JSON (null when it is missing); raises StateFileError when it cannot be read (anything
// but a regular file, more than maxBytes, no permission) or is not JSON. Only a missing file reads as null: a
// file that is there but cannot be read is never taken for an empty one.
nlohmann::json loadJsonFile(const std::filesystem::path& file, std::size_t maxBytes);
// Writes a file complete or not at all; raises StateFileError when it cannot.
void writeFileAtomically(const std::filesystem::path& target, const std::string& content);
// The same for a file only its owner may read (0600 whatever the umask).
void writePrivateFileAtomically(const std::filesystem::path& target, const std::string& content);

} // namespace kelmo::netware::emulation
