#pragma once
// Whole-file reads of the configuration files, which are small.

#include <cstddef>
#include <string>

namespace kelmo::config {

// More than any of the shell's or the terminal server's files can be.
inline constexpr std::size_t MaxConfigFileBytes = 1024 * 1024;

// The bytes of a regular file by its host path; throws EFileUnreadable naming the path and the cause when it
// cannot be read (missing, not permitted, not a regular file, larger than MaxConfigFileBytes).
std::string ReadFileBytes(const std::string& path);

} // namespace kelmo::config
