#pragma once
// Writing a file complete or not at all: the content goes to a temporary file in the target's folder, is
// flushed to the disk and only then takes the target's name. Until a commit the target is untouched; an
// AtomicFile destroyed without one removes its temporary file.
//
// The temporary file is named ".<target name>.<random>.tmp". One that a killed writer left behind is
// removed by the next writer of the same target once it is an hour old; readers never look at it.

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace kelmo::base {

class AtomicFile {
public:
    // Creates the empty temporary file next to target; throws std::system_error when that fails.
    explicit AtomicFile(std::filesystem::path target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where the content goes (the file exists and is empty until written).
    const std::filesystem::path& TempPath() const { return temp; }
    const std::filesystem::path& Target() const { return target; }

    // Writes bytes to the temporary file and flushes them to the disk; throws std::system_error.
    void Write(std::string_view bytes);

    // Replaces the target, which keeps its permissions when it existed. A target that the user may not
    // write is refused (EACCES), as is a folder; a link in the target's place is replaced, never followed.
    // Throws std::system_error naming the target; the target is then unchanged.
    void Commit();
    // Gives the temporary file the name `name` (in any folder of the same file system) unless a file has it
    // already: answers false then, and the temporary file stays for another name. Never replaces.
    bool CommitAsNew(const std::filesystem::path& name);
    // Removes the temporary file (also done by the destructor without a commit).
    void Discard() noexcept;

private:
    std::filesystem::path target;
    std::filesystem::path temp;
    bool done = false;
};

// A second name for the existing file `existing`, made next to `target` under a temporary name of the kind
// AtomicFile gives its files (so that one a crash leaves behind is removed by a later writer of target), without
// copying a byte. Returns the name, or an empty path when the file system cannot link the two (no hard links,
// too many links, not allowed): the caller then copies.
std::filesystem::path LinkNextTo(const std::filesystem::path& existing, const std::filesystem::path& target);

// Writes bytes to path complete or not at all (AtomicFile::Commit's rules).
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Forces what was written through an open file to the disk; throws std::system_error naming path.
void SyncFileToDisk(std::FILE* file, const std::filesystem::path& path);

// Throws std::system_error (EACCES) naming path when it exists and this process may not write it.
void CheckWritable(const std::filesystem::path& path);

} // namespace kelmo::base
