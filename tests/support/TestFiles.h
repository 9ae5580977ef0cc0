#pragma once
// Files for tests: a private temporary folder and whole-file reads and writes that fail loudly.

#include <filesystem>
#include <string>
#include <string_view>

namespace kelmo::test {

// A fresh folder under $KELMO_TEST_TMP (or the system's temporary folder), removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string File(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
// Replaces a file's content; throws std::runtime_error when it cannot be written.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

} // namespace kelmo::test
