#pragma once
// What an installation plan writes, place by place: the files of its selected groups below the
// destination, the desktop entries, menu folder and MIME type in the desktop's folders, the files on its
// server, and the folders all of these lie in. The installer writes exactly these places (the names are
// made here, in one place), and the uninstallation removes nothing else: a manifest may only confirm,
// with its sizes and digests, which of them are still as installed.

#include "install/engine/ContainedPath.h"
#include "install/engine/DesktopFolders.h"
#include "install/engine/InstallPlan.h"
#include "netware/ServerPath.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelmo::install {

// The file names of a plan's desktop integration.
std::filesystem::path DesktopEntryFile(const InstallPlan& plan, const DesktopFolders& desktop,
                                       const DesktopEntry& entry);
std::filesystem::path MenuDirectoryFile(const InstallPlan& plan, const DesktopFolders& desktop);
std::filesystem::path MergedMenuFile(const InstallPlan& plan, const DesktopFolders& desktop);
std::filesystem::path MimePackageFile(const InstallPlan& plan, const DesktopFolders& desktop);
// <destination>/share/kelmo/install-manifest.json.
std::filesystem::path ManifestFileOf(const std::string& destination);

// Whether a desktop entry's group, or the MIME type's, is installed.
bool Installs(const InstallPlan& plan, const std::string& group);

struct InstallTargets {
    std::vector<PathBelowRoot> files;           // local files, each below the destination or a desktop folder
    std::vector<std::filesystem::path> folders; // every folder these lie in, up to (not with) "/"
    std::vector<netware::ServerPath> serverFiles;
    std::vector<netware::ServerPath> serverFolders; // below the volume, parents first

    // Adds what another plan writes (an uninstallation plans one installation per recorded server).
    void add(const InstallTargets& other);
    // The file's place when it is one of the local files (compared as full, normal paths); nothing else.
    std::optional<PathBelowRoot> file(const std::filesystem::path& path) const;
    bool holdsFolder(const std::filesystem::path& path) const;
    // The planned server file or folder that the path names (compared as the server compares names).
    std::optional<netware::ServerPath> serverFile(const netware::ServerPath& path) const;
    std::optional<netware::ServerPath> serverFolder(const netware::ServerPath& path) const;
};

// The places of the plan's selected groups and of the manifest. Server groups count with a chosen server.
InstallTargets TargetsOf(const InstallPlan& plan, const DesktopFolders& desktop);

} // namespace kelmo::install
