/*
 * Owns one per-test folder from construction to destruction. The parent is created first, then
 * mkdtemp makes a uniquely named child, and path() hands it to the test.
 */
#pragma once
// A temporary folder for one test, under KELMO_TEST_TMP when set; removed with its contents afterwards.

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace kelmo::mailnotify::testing {

class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("KELMO_TEST_TMP");
        const std::filesystem::path parent =
            base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(parent);
        std::string pattern = (parent / "mailtest-XXXXXX").string();
        // mkdtemp fills in the six X characters of the pattern in place, so the string's buffer
        // must be writable.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp");
        folder = pattern;
    }
    ~TempFolder() {
        // Removal errors are swallowed so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Copying is forbidden so only one object ever removes the folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

} // namespace kelmo::mailnotify::testing
