#pragma once
// Whole-file reads of the configuration files, which are small.

#include <string>

namespace kelmo::config {

// The bytes of a file by its host path; throws EConfigError naming the path when it cannot be read.
std::string ReadFileBytes(const std::string& path);

} // namespace kelmo::config
