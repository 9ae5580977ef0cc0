#pragma once
// What the installation recorded of a file it wrote: its size and SHA-256 digest. An uninstallation removes
// a file only while both still match, so a file the user changed or replaced since stays.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelmo::install {

struct FileFacts {
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hexadecimal digits; empty when unknown

    bool known() const { return !sha256.empty(); }
    bool operator==(const FileFacts&) const = default;
};

FileFacts FactsOf(std::string_view bytes);

// Reads an open file descriptor from its current position to the end; throws std::system_error.
FileFacts FactsOfDescriptor(int descriptor);

// The facts of a regular file, opened without following a link and without waiting; throws std::system_error
// (EINVAL for anything but a regular file).
FileFacts FactsOfFile(const std::filesystem::path& file);

} // namespace kelmo::install
