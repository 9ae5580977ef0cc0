#include "netware/emulation/VolumePath.h"

#include "netware/emulation/NameRules.h"
#include "netware/emulation/StateText.h"

#include <system_error>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

std::string actualName(const fs::path& folder, const std::string& name) {
    const std::string hostName = cp1250ToUtf8(name);
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder / hostName, error)))
        return hostName;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (sameName(clientName(candidate), name))
            return candidate;
    }
    return hostName;
}

std::string clientName(const std::string& hostName) {
    return utf8ToCp1250(hostName);
}

std::optional<fs::path> resolveInVolume(const fs::path& volumeRoot, const std::vector<std::string>& components) {
    std::vector<std::string> stack;
    for (const auto& part : components) {
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (stack.empty())
                return std::nullopt;
            stack.pop_back();
            continue;
        }
        if (part.find('\0') != std::string::npos || part.find(':') != std::string::npos ||
            part.find_first_not_of('.') == std::string::npos)
            return std::nullopt;
        stack.push_back(part);
    }
    // A volume holds no links: one could lead out of the volume. Each step is looked at without following
    // it, which also spares resolving the whole path once more afterwards.
    fs::path result = volumeRoot;
    bool missing = false;
    for (const auto& part : stack) {
        result /= missing ? cp1250ToUtf8(part) : actualName(result, part);
        std::error_code error;
        const fs::file_status status = fs::symlink_status(result, error);
        if (fs::is_symlink(status))
            return std::nullopt;
        missing = !fs::exists(status);
    }
    return result;
}

} // namespace kelmo::netware::emulation
