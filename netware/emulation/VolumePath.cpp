#include "netware/emulation/VolumePath.h"

#include "netware/ServerPath.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/StateText.h"

#include <system_error>
#include <utility>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// The entry of the folder that the name stands for, and its status (not following a link).
std::pair<std::string, fs::file_status> findEntry(const fs::path& folder, const std::string& name) {
    const std::string hostName = cp1250ToUtf8(name);
    std::error_code error;
    if (const fs::file_status status = fs::symlink_status(folder / hostName, error); fs::exists(status))
        return {hostName, status};
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string candidate = it->path().filename().string();
        if (sameName(clientName(candidate), name))
            return {candidate, it->symlink_status(error)};
    }
    return {hostName, fs::file_status(fs::file_type::not_found)};
}

} // namespace

std::string actualName(const fs::path& folder, const std::string& name) {
    return findEntry(folder, name).first;
}

std::string clientName(const std::string& hostName) {
    return utf8ToCp1250(hostName);
}

std::optional<fs::path> resolveInVolume(const fs::path& volumeRoot, const std::vector<std::string>& components,
                                        FoundEntries* found) {
    // Components come from the grammar of server paths already resolved; the module's own paths are resolved
    // here by the same rule.
    const auto resolved = ResolvedComponents(components);
    if (!resolved)
        return std::nullopt;
    const std::vector<std::string>& stack = *resolved;
    // A volume holds no links: one could lead out of the volume. Each step is looked at without following
    // it, which also spares resolving the whole path once more afterwards.
    fs::path result = volumeRoot;
    bool missing = false;
    for (const auto& part : stack) {
        if (missing) {
            result /= cp1250ToUtf8(part);
            continue;
        }
        std::string key;
        if (found) {
            key = result.native() + '/' + part;
            if (const auto known = found->find(key); known != found->end()) {
                result /= known->second;
                continue;
            }
        }
        const auto [name, status] = findEntry(result, part);
        if (fs::is_symlink(status))
            return std::nullopt;
        result /= name;
        missing = !fs::exists(status);
        if (found && !missing)
            found->emplace(std::move(key), name);
    }
    return result;
}

} // namespace kelmo::netware::emulation
