#pragma once
// What the system's package manager installed: the files and folders that dpkg's database lists
// (info/*.list below its administration folder: DPKG_ADMINDIR as dpkg itself takes it, else /var/lib/dpkg).
// An installation never goes into such a folder or over such a file, and an uninstallation never removes
// one. Without the database (a system without dpkg) nothing is owned.

#include <filesystem>
#include <vector>

namespace kelmo::install {

// dpkg's administration folder.
std::filesystem::path PackageDatabaseFolder();

// Those of the paths that a package lists, each path compared as given and with its links resolved.
std::vector<std::filesystem::path> OwnedByPackages(const std::vector<std::filesystem::path>& paths,
                                                   const std::filesystem::path& database = PackageDatabaseFolder());

} // namespace kelmo::install
