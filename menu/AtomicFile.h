#pragma once
// Writing a file complete or not at all: the content goes to a temporary file in the target's folder,
// is flushed to the disk and only then renamed over the target. Until Commit() the target is untouched;
// an AtomicFile destroyed without Commit() removes its temporary file.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelmo::menu {

class AtomicFile {
public:
    // Creates the temporary file next to target; throws std::system_error when that fails.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where to write the content (the file exists and is empty).
    const std::filesystem::path& TempPath() const { return temp; }
    const std::filesystem::path& Target() const { return target; }

    // Flushes the temporary file to the disk and renames it over the target, which keeps its permissions
    // when it existed. Throws std::system_error; the target is then unchanged.
    void Commit();
    // Removes the temporary file (also done by the destructor without Commit()).
    void Discard() noexcept;

private:
    std::filesystem::path target;
    std::filesystem::path temp;
    bool done = false;
};

// Writes bytes to path complete or not at all.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Forces the content written through an open file to the disk; throws std::system_error naming path.
void SyncFileToDisk(std::FILE* file, const std::filesystem::path& path);

// The backup name: the extension after the last path separator ("/" or "\") replaced by "BAK", or
// ".BAK" appended when there is none. "VELDAR.MNU" gives "VELDAR.BAK".
std::string BackupFileName(const std::string& fileName);
// Copies an existing file to its backup name, overwriting an older backup. Returns false when there was
// nothing to copy or the copy failed (a failed backup does not stop a save).
bool MakeBackupCopy(const std::string& fileName);

} // namespace kelmo::menu
