#pragma once
// Whole-file reads of the configuration files, which are small.

#include <cstddef>
#include <string>

namespace kelmo::config {

// More than any of the shell's or the terminal server's files can be.
inline constexpr std::size_t MaxConfigFileBytes = 1024 * 1024;

// The bytes of a regular file by its host path; throws EConfigError naming the path and the cause when it
// cannot be read.
std::string ReadFileBytes(const std::string& path);

} // namespace kelmo::config
