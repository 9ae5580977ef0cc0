#pragma once
// A JSON file shared by several processes: every read and every change runs under a lock on a
// companion lock file, and a change replaces the file complete-or-not-at-all (temporary file in the
// same folder, flushed to disk, renamed over). Each operation reads the file afresh, so two processes
// never lose each other's change.

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace kelmo::netware::emulation {

class LockedJsonFile {
public:
    LockedJsonFile(std::filesystem::path file, std::filesystem::path lockFile);

    // Calls read with the file's content under a shared lock; a missing file reads as null. A file that
    // cannot be read or parsed, or that the reader finds malformed (StateFileError), raises StateFileError
    // naming the file.
    void read(const std::function<void(const nlohmann::json&)>& reader) const;
    // Calls change under an exclusive lock; writes the result back when change answers true.
    void update(const std::function<bool(nlohmann::json&)>& change) const;

    // Runs use under the shared lock; use reads the file in its own way. A StateFileError it raises is
    // reported with the file's path.
    void withSharedLock(const std::function<void()>& use) const;
    // Runs removal under the exclusive lock, so that no reader or writer is half-way when the file goes.
    void removeWithLock(const std::function<void()>& removal) const;

    const std::filesystem::path& path() const { return file; }

private:
    std::filesystem::path file;
    std::filesystem::path lockFile;
};

// The file's content as JSON (null when it is missing); raises StateFileError when it is not JSON.
nlohmann::json loadJsonFile(const std::filesystem::path& file);
// Writes a file complete or not at all; raises StateFileError when it cannot.
void writeFileAtomically(const std::filesystem::path& target, const std::string& content);

} // namespace kelmo::netware::emulation
