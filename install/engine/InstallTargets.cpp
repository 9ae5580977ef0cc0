/*
 * Computes, from a plan and the desktop's folders, every local file and folder and every server
 * file and folder that an installation writes, as InstallTargets. It also answers whether a given
 * path is among them. TargetsOf walks the selected groups, the desktop entries, the menu files,
 * the MIME package and the manifest. Local files are kept as a root and a relative path, together
 * with each folder above them. The naming functions build the shared file names from
 * sharedFilePrefix, so TargetsOf and its callers agree on them.
 */
#include "install/engine/InstallTargets.h"

#include "install/engine/DesktopEntries.h"
#include "install/engine/ServerFiles.h"

#include <algorithm>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// Keeps the order of first appearance and adds no duplicates.
void AddFolder(std::vector<fs::path>& folders, const fs::path& folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
}

// The file and the folders it lies in, up to "/".
void AddFile(InstallTargets& targets, const fs::path& root, const fs::path& file) {
    const fs::path normalRoot = NormalPath(root);
    const std::optional<PathBelowRoot> place = FindBelow(NormalPath(file), {normalRoot});
    // A file outside its root, or the root itself (an empty relative part), is skipped along with
    // its folders.
    if (!place || place->relative.empty())
        return;
    targets.files.push_back(*place);
    // Records each folder from the parent up to but not including "/": /opt/k/bin/tavolo adds
    // /opt/k/bin, /opt/k and /opt.
    for (fs::path folder = NormalPath(file).parent_path(); folder != folder.root_path(); folder = folder.parent_path())
        AddFolder(targets.folders, folder);
}

void AddServerFolder(InstallTargets& targets, const netware::ServerPath& folder) {
    std::vector<netware::ServerPath> chain;
    // Inserts each folder at the front while climbing, so parents come before children; the volume
    // root itself is never added. With \\S\SYS\A\B, A comes before A\B.
    for (std::optional<netware::ServerPath> p = folder; p && !p->IsVolumeRoot(); p = p->Parent())
        chain.insert(chain.begin(), *p);
    for (const netware::ServerPath& p : chain)
        if (!targets.serverFolder(p))
            targets.serverFolders.push_back(p);
}

} // namespace

fs::path DesktopEntryFile(const InstallPlan& plan, const DesktopFolders& desktop, const DesktopEntry& entry) {
    // The name is the prefix, a dash, the entry's id and ".desktop", such as kelmo-<eight hex
    // digits>-tavolo.desktop.
    return desktop.applications() / (plan.sharedFilePrefix() + "-" + entry.id + ".desktop");
}

fs::path MenuDirectoryFile(const InstallPlan& plan, const DesktopFolders& desktop) {
    return desktop.directories() / (plan.sharedFilePrefix() + "-" + MenuFolderSlug(plan.menuFolder) + ".directory");
}

fs::path MergedMenuFile(const InstallPlan& plan, const DesktopFolders& desktop) {
    return desktop.menus() / (plan.sharedFilePrefix() + "-" + MenuFolderSlug(plan.menuFolder) + ".menu");
}

fs::path MimePackageFile(const InstallPlan& plan, const DesktopFolders& desktop) {
    return desktop.mimePackages() / (plan.sharedFilePrefix() + "-menu.xml");
}

fs::path ManifestFileOf(const std::string& destination) {
    return fs::path(destination) / "share" / "kelmo" / "install-manifest.json";
}

bool Installs(const InstallPlan& plan, const std::string& group) {
    // An item with no group belongs to every installation.
    if (group.empty())
        return true;
    const FileGroup* owner = plan.group(group);
    // A group id the plan does not hold counts as not installed.
    return owner && owner->selected;
}

void InstallTargets::add(const InstallTargets& other) {
    // Deduplicates through file(), which compares root and relative part joined.
    for (const PathBelowRoot& place : other.files)
        if (!file(place.root / place.relative))
            files.push_back(place);
    for (const fs::path& folder : other.folders)
        AddFolder(folders, folder);
    for (const netware::ServerPath& path : other.serverFiles)
        if (!serverFile(path))
            serverFiles.push_back(path);
    for (const netware::ServerPath& path : other.serverFolders)
        if (!serverFolder(path))
            serverFolders.push_back(path);
}

std::optional<PathBelowRoot> InstallTargets::file(const fs::path& path) const {
    // A relative path or one with dot parts never matches; otherwise the normalized path is
    // compared.
    if (!path.is_absolute() || HoldsDotParts(path))
        return std::nullopt;
    const fs::path normal = NormalPath(path);
    for (const PathBelowRoot& place : files)
        if (place.root / place.relative == normal)
            return place;
    return std::nullopt;
}

bool InstallTargets::holdsFolder(const fs::path& path) const {
    return path.is_absolute() && !HoldsDotParts(path) &&
           std::find(folders.begin(), folders.end(), NormalPath(path)) != folders.end();
}

std::optional<netware::ServerPath> InstallTargets::serverFile(const netware::ServerPath& path) const {
    for (const netware::ServerPath& planned : serverFiles)
        if (planned.SameAs(path) && !path.Server().empty())
            return planned;
    return std::nullopt;
}

std::optional<netware::ServerPath> InstallTargets::serverFolder(const netware::ServerPath& path) const {
    for (const netware::ServerPath& planned : serverFolders)
        if (planned.SameAs(path) && !path.Server().empty())
            return planned;
    return std::nullopt;
}

InstallTargets TargetsOf(const InstallPlan& plan, const DesktopFolders& desktop) {
    InstallTargets targets;
    for (const FileGroup& group : plan.groups) {
        if (!group.selected)
            continue;
        const std::string destination = plan.expand(group.destination);
        if (!group.needsServer) {
            for (const FileItem& file : group.files)
                AddFile(targets, destination, fs::path(destination) / file.name);
            continue;
        }
        // A server group adds nothing without a chosen server or with a destination that does not
        // parse.
        if (plan.server.empty())
            continue;
        const std::optional<netware::ServerPath> folder = ParseServerPath(destination);
        if (!folder)
            continue;
        AddServerFolder(targets, *folder);
        for (const FileItem& file : group.files)
            if (const auto path = folder->Joined(file.name))
                targets.serverFiles.push_back(*path);
    }
    bool anyEntry = false;
    for (const DesktopEntry& entry : plan.desktopEntries) {
        if (!Installs(plan, entry.group))
            continue;
        AddFile(targets, desktop.applications(), DesktopEntryFile(plan, desktop, entry));
        anyEntry = true;
    }
    // The menu directory and merged menu are written only when at least one desktop entry is
    // installed and a menu folder is chosen.
    if (anyEntry && !plan.menuFolder.empty()) {
        AddFile(targets, desktop.directories(), MenuDirectoryFile(plan, desktop));
        AddFile(targets, desktop.menus(), MergedMenuFile(plan, desktop));
    }
    if (!plan.mimePackage.source.empty() && Installs(plan, plan.mimePackage.group))
        AddFile(targets, desktop.mimePackages(), MimePackageFile(plan, desktop));
    // The manifest is always listed, under the unexpanded plan destination.
    AddFile(targets, plan.destination, ManifestFileOf(plan.destination));
    return targets;
}

} // namespace kelmo::install
