/*
 * Implements the plan's group lookup, selection by setup type and by server, size sums, variable
 * expansion and the prefix for shared file names. The selection lives in each FileGroup's selected
 * flag, which both applySetupType and chooseServer rewrite. Both of them clear the server groups
 * while no server is chosen.
 */
#include "install/engine/InstallPlan.h"

#include "install/engine/FileDigest.h"
#include "install/engine/RewriteServerPath.h"

#include <algorithm>
#include <system_error>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The search resumes after the inserted text, so a replacement that holds the pattern is not
// expanded again: "%DEST%" becomes "/opt/%DEST%" once, and the loop ends.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

std::uint64_t FileGroup::size() const {
    std::uint64_t total = 0;
    for (const FileItem& file : files) {
        std::error_code error;
        // A source that cannot be sized adds nothing instead of failing the sum.
        const auto bytes = fs::file_size(file.source, error);
        if (!error)
            total += bytes;
    }
    return total;
}

std::vector<fs::path> FileGroup::missing() const {
    std::vector<fs::path> result;
    for (const FileItem& file : files) {
        std::error_code error;
        if (!fs::is_regular_file(file.source, error))
            result.push_back(file.source);
    }
    return result;
}

FileGroup* InstallPlan::group(const std::string& id) {
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const FileGroup& g) { return g.id == id; });
    return found == groups.end() ? nullptr : &*found;
}

const FileGroup* InstallPlan::group(const std::string& id) const {
    // Reuses the non-const lookup, which only searches, so the const_cast changes nothing.
    return const_cast<InstallPlan*>(this)->group(id);
}

void InstallPlan::applySetupType(SetupType type) {
    if (type == SetupType::Custom)
        return;
    for (FileGroup& g : groups) {
        // Full selects every group, Compact only "programs" and "plugins", and Typical all but
        // "tools"; required groups are always selected first.
        if (g.required || type == SetupType::Full)
            g.selected = true;
        else if (type == SetupType::Compact)
            g.selected = g.id == "programs" || g.id == "plugins";
        else
            g.selected = g.id != "tools";
        // This runs after that choice, so a required server group is still deselected while no
        // server is chosen.
        if (g.needsServer && server.empty())
            g.selected = false;
    }
}

void InstallPlan::chooseServer(const std::string& serverName) {
    server = serverName;
    for (FileGroup& g : groups) {
        if (!g.needsServer)
            continue;
        // Every server group's destination is rewritten, even for an empty server; only the
        // selection depends on it being empty.
        g.destination = RewriteServerPath(g.destination, server);
        if (server.empty())
            g.selected = false;
    }
}

std::uint64_t InstallPlan::selectedSize() const {
    std::uint64_t total = 0;
    for (const FileGroup& g : groups)
        if (g.selected)
            total += g.size();
    return total;
}

std::string InstallPlan::expand(const std::string& text) const {
    std::string result = text;
    replaceAll(result, "%DEST%", destination);
    replaceAll(result, "%SERVER%", server);
    return result;
}

std::string InstallPlan::sharedFilePrefix() const {
    if (sharedEntryNames)
        return "kelmo";
    // Uses the digest of the destination text, so one destination always gives the same prefix:
    // "kelmo-" plus the first eight hex digits.
    return "kelmo-" + FactsOf(destination).sha256.substr(0, 8);
}

std::vector<std::string> InstallPlan::selectedGroups() const {
    std::vector<std::string> ids;
    for (const FileGroup& g : groups)
        if (g.selected)
            ids.push_back(g.id);
    return ids;
}

} // namespace kelmo::install
