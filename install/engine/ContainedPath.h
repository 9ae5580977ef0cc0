#pragma once
// Files and folders below a root folder, reached without passing through a link. The uninstallation
// removes only what lies below the installation's destination (or the user's desktop menu folders) this
// way: a path that leaves its root, is relative, or runs through a link anywhere below the root is never
// followed, so a hand-made or damaged manifest cannot make it remove anything else.
//
// Each step opens the next folder relative to the one before and refuses links at every step, so a link
// put in place while the removal runs is refused too. POSIX.

#include "install/engine/FileDigest.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::install {

// The path lexically normal and without trailing separators (the root keeps its own); an empty path stays empty.
std::filesystem::path NormalPath(const std::filesystem::path& path);

// Whether the path has a "." or ".." part.
bool HoldsDotParts(const std::filesystem::path& path);

// Where a path lies below one of the roots: the root and the path relative to it (empty for the root
// itself). Nothing when the path is not absolute, holds "." or ".." parts, or lies below none of them.
struct PathBelowRoot {
    std::filesystem::path root;
    std::filesystem::path relative;
};
std::optional<PathBelowRoot> FindBelow(const std::filesystem::path& path,
                                       const std::vector<std::filesystem::path>& roots);

struct RemovalOutcome {
    enum class Kind { Removed, Absent, Kept, Failed };
    Kind kind = Kind::Removed;
    std::string reason; // why it was kept or could not be removed (English, for the command line)
};

// Removes the regular file below root when its size and digest are still `expected`; a file that changed,
// a link, anything but a regular file, or a path through a link is kept.
RemovalOutcome RemoveFileBelow(const PathBelowRoot& place, const FileFacts& expected);

// Removes an empty folder below (or being) the root; a link or a folder with anything in it is kept.
RemovalOutcome RemoveEmptyFolderBelow(const PathBelowRoot& place);

} // namespace kelmo::install
