#include "install/engine/PackageFiles.h"

#include "base/FileBytes.h"
#include "install/engine/ContainedPath.h"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The largest list of one package read (the largest packages list a few megabytes).
constexpr std::size_t MaxListBytes = 64 * 1024 * 1024;

} // namespace

fs::path PackageDatabaseFolder() {
    // Only an absolute DPKG_ADMINDIR is taken; an empty or relative value falls back to the
    // default.
    if (const char* folder = std::getenv("DPKG_ADMINDIR"); folder && *folder == '/')
        return folder;
    return "/var/lib/dpkg";
}

std::vector<fs::path> OwnedByPackages(const std::vector<fs::path>& paths, const fs::path& database) {
    // Each spelling of a path, with the path it stands for.
    std::unordered_map<std::string, std::size_t> wanted;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i].is_absolute())
            continue;
        // emplace keeps the first index for a spelling, so when two given paths share a spelling,
        // only the first can be marked owned.
        wanted.emplace(NormalPath(paths[i]).string(), i);
        std::error_code error;
        const fs::path resolved = fs::weakly_canonical(paths[i], error);
        if (!error)
            wanted.emplace(NormalPath(resolved).string(), i);
    }
    std::vector<bool> owned(paths.size(), false);
    std::error_code error;
    // An error opening or walking the info folder ends the scan, so without a database nothing is
    // owned.
    for (fs::directory_iterator it(database / "info", error), last; !error && it != last; it.increment(error)) {
        if (it->path().extension() != ".list")
            continue;
        std::string list;
        try {
            list = base::ReadFileBytes(it->path(), MaxListBytes);
        } catch (const std::system_error&) {
            // A list file that cannot be read is skipped, not treated as a failure.
            continue;
        }
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view line = rest.substr(0, end);
            // Lines must match a normalized spelling exactly, and a last line without a newline is
            // still compared.
            if (const auto found = wanted.find(std::string(line)); found != wanted.end())
                owned[found->second] = true;
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
    }
    std::vector<fs::path> result;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (owned[i])
            result.push_back(paths[i]);
    return result;
}

} // namespace kelmo::install
