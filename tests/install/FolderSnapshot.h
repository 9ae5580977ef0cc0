#pragma once
// Every entry below a folder with its content, to compare a folder before and after an operation.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kelmo::install::testing {

inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    if (!std::filesystem::exists(root, error))
        return entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
        if (entry.is_directory()) {
            entries[relative + "/"] = "";
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            entries[relative] = content.str();
        }
    }
    return entries;
}

} // namespace kelmo::install::testing
