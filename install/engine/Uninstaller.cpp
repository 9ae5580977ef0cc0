/*
 * Undoes a recorded installation in two stages. ReadInstallation reads the manifest and checks
 * that it lies where it says and that this user may remove it. Uninstall then rebuilds, with
 * PlannedTargets, every place the recorded choices would install, and lets Removal act only on
 * manifest entries that are among those places. Every step reports through one Report into the
 * same UninstallResult. The order is files, settings, bindery context, the manifest, then folders:
 * folders go only when empty, so they come after everything that could be inside them.
 */
#include "install/engine/Uninstaller.h"

#include "base/Cp1250Text.h"
#include "base/FileBytes.h"
#include "base/Utf8Text.h"
#include "install/engine/BinderyContext.h"
#include "install/engine/ContainedPath.h"
#include "install/engine/InstallTargets.h"
#include "install/engine/PackageFiles.h"
#include "install/engine/ServerFiles.h"
#include "netware/NetWareClient.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

using Kind = RemovalOutcome::Kind;

// The reason given for files, server files and folders that are not among the planned places.
const char* const NotPlanned = "it is not a place the installation writes";

// If fs::absolute fails, the path is used as given; either way it is only normalized lexically, so
// links are not resolved and two spellings of one place compare equal only after "." and ".." are
// folded.
fs::path Absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

bool Holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The manifest names its own place: <destination>/share/kelmo/install-manifest.json. One found anywhere
// else (or naming a destination that is no folder of its own) is not followed.
void RequireOwnPlace(const InstallManifest& manifest, const fs::path& manifestFile) {
    // The destination must be absolute, must not be the root itself (for "/" the relative_path is
    // empty), and must be found by FindBelow from its own root; the manifest must then be exactly
    // ManifestFileOf(destination), e.g. /opt/kelmo gives
    // /opt/kelmo/share/kelmo/install-manifest.json.
    const fs::path destination(manifest.destination);
    const bool usable = destination.is_absolute() && destination.relative_path() != fs::path() &&
                        FindBelow(destination, {destination.root_path()}).has_value();
    if (!usable || Absolute(manifestFile) != Absolute(ManifestFileOf(manifest.destination)))
        throw ManifestError(manifestFile.string() + ": the manifest does not lie in the destination it names (" +
                            manifest.destination + ")");
}

// Only the user who installed removes an installation; an installation for everybody also root.
void RequireOwnInstallation(const fs::path& manifestFile, InstallScope scope) {
    // lstat, so a link placed at the manifest's path is judged by the link's own owner, not by its
    // target's.
    struct stat entry {};
    if (::lstat(manifestFile.c_str(), &entry) != 0)
        throw ManifestError(manifestFile.string() + ": " + std::system_category().message(errno));
    // Checks use the effective uid. The owner always passes; root passes only for a System
    // installation. For example, root removing a User installation made by uid 1000 is refused
    // with the second message.
    const uid_t self = ::geteuid();
    if (entry.st_uid == self)
        return;
    if (scope == InstallScope::System && self == 0)
        return;
    if (scope == InstallScope::System)
        throw UninstallRefused(manifestFile.string() + ": an installation for everybody; only root (or user " +
                               std::to_string(entry.st_uid) + ", who made it) removes it");
    throw UninstallRefused(manifestFile.string() + ": the installation of another user (user " +
                           std::to_string(entry.st_uid) + "); only that user removes it, with their own settings");
}

// Sorts outcomes into the result's three lists; an Absent outcome is dropped, so something already
// gone is reported nowhere.
class Report {
public:
    explicit Report(UninstallResult& target) : result(target) {}

    void outcome(const std::string& what, const RemovalOutcome& outcome) {
        switch (outcome.kind) {
        case Kind::Removed:
            result.removed.push_back(what);
            break;
        case Kind::Absent:
            break;
        case Kind::Kept:
            result.kept.push_back(what + ": " + outcome.reason);
            break;
        case Kind::Failed:
            result.failed.push_back(what + ": " + outcome.reason);
            break;
        }
    }
    void kept(const std::string& what, const std::string& why) { result.kept.push_back(what + ": " + why); }
    void removed(const std::string& what) { result.removed.push_back(what); }
    void failed(const std::string& what, const std::string& why) { result.failed.push_back(what + ": " + why); }

private:
    UninstallResult& result;
};

// The places the recorded choices install: one plan per menu folder and per server.
InstallTargets PlannedTargets(const RecordedInstallation& installation, InstallPlan plan,
                              const DesktopFolders& desktop) {
    // The plan arrives by value and is adjusted to the manifest's destination and scope before any
    // copy is made from it.
    const InstallManifest& manifest = installation.manifest;
    plan.destination = manifest.destination;
    plan.scope = installation.scope;
    std::vector<std::string> components = manifest.components;
    std::vector<std::string> servers = manifest.servers;
    std::vector<std::string> menuFolders = manifest.menuFolders;
    // A manifest before format 3 gets every group, at most its single server, the plan's default
    // menu folder, and shared entry names.
    if (manifest.format < 3) {
        // Such a manifest records no choices: everything it may have installed, as it named it.
        components.clear();
        for (const FileGroup& group : plan.groups)
            components.push_back(group.id);
        servers.clear();
        if (!manifest.server.empty())
            servers.push_back(manifest.server);
        menuFolders = {plan.menuFolder};
        plan.sharedEntryNames = true;
    }
    // One empty folder stands in when none is recorded, so at least one plan exists and
    // menuFolders.front() below is valid.
    if (menuFolders.empty())
        menuFolders.push_back({});
    // The server group is planned once per server (choosing one rewrites its destination).
    const auto chosen = [&](const std::string& server, const std::string& menuFolder) {
        InstallPlan p = plan;
        p.chooseServer(server);
        for (FileGroup& group : p.groups)
            group.selected = Holds(components, group.id);
        p.menuFolder = menuFolder;
        return TargetsOf(p, desktop);
    };
    InstallTargets targets;
    // Menu folders {A, B} with server S1 give three plans, (none, A), (none, B) and (S1, A), whose
    // places are joined.
    for (const std::string& folder : menuFolders)
        targets.add(chosen({}, folder));
    for (const std::string& server : servers)
        targets.add(chosen(server, menuFolders.front()));
    return targets;
}

class Removal {
public:
    Removal(const RecordedInstallation& recorded, InstallTargets planned, const UninstallScope& uninstallScope,
            Report& out)
        : installation(recorded), targets(std::move(planned)), scope(uninstallScope), report(out) {
        // Only absolute, non-empty manifest paths are asked about; those owned by system packages
        // are later kept, not removed.
        std::vector<fs::path> local;
        for (const ManifestFile& file : installation.manifest.files)
            if (!file.path.empty() && fs::path(file.path).is_absolute())
                local.push_back(NormalPath(file.path));
        for (const std::string& folder : installation.manifest.directories)
            if (fs::path(folder).is_absolute())
                local.push_back(NormalPath(folder));
        for (const fs::path& path : OwnedByPackages(local))
            owned.insert(path);
    }

    // Server files go to serverFile. The manifest's own entry is skipped here and handled by
    // manifestItself. Any other path must be a planned place and not owned by a package before
    // RemoveFileBelow compares it with its recorded facts.
    void files() {
        const fs::path self = Absolute(installation.file);
        for (const ManifestFile& file : installation.manifest.files) {
            if (!file.serverPath.empty()) {
                serverFile(file);
                continue;
            }
            if (fs::path(file.path).is_absolute() && Absolute(file.path) == self)
                continue; // the manifest goes last
            const std::optional<PathBelowRoot> place = targets.file(file.path);
            if (!place)
                report.kept(file.path, fs::path(file.path).is_absolute() ? NotPlanned : "it is not a full path");
            else if (owned.contains(NormalPath(file.path)))
                report.kept(file.path, "it belongs to a package of the system");
            else
                report.outcome(file.path, RemoveFileBelow(*place, file.facts));
        }
    }

    // Uses the facts taken from the bytes that ReadInstallation read. When the manifest's path is
    // not a planned place, nothing at all is reported for it.
    void manifestItself() {
        if (const std::optional<PathBelowRoot> place = targets.file(Absolute(installation.file)))
            report.outcome(installation.file.string(), RemoveFileBelow(*place, installation.facts));
    }

    // Caches come first, because their files would keep a folder from being empty.
    void folders() {
        RemoveGeneratedCaches();
        const InstallManifest& manifest = installation.manifest;
        // Children were created after their parents: the opposite order, only when empty.
        for (auto it = manifest.serverDirectories.rbegin(); it != manifest.serverDirectories.rend(); ++it) {
            // A server path that cannot be parsed leaves planned empty, so it is kept as not
            // planned.
            const auto parsed = ParseServerPath(*it);
            const auto planned = parsed ? targets.serverFolder(*parsed) : std::nullopt;
            if (!planned)
                report.kept(*it, NotPlanned);
            else
                report.outcome(*it, RemoveEmptyServerFolder(*planned));
        }
        for (auto it = manifest.directories.rbegin(); it != manifest.directories.rend(); ++it) {
            if (!targets.holdsFolder(*it)) {
                report.kept(*it, NotPlanned);
                continue;
            }
            if (owned.contains(NormalPath(*it))) {
                report.kept(*it, "it belongs to a package of the system");
                continue;
            }
            // Inside the destination every step is taken without following a link; the folders on the way
            // to it and to the desktop's folders are removed as they are named.
            std::optional<PathBelowRoot> place = FindBelow(*it, {manifest.destination});
            if (!place)
                place = PathBelowRoot{NormalPath(*it), {}};
            report.outcome(*it, RemoveEmptyFolderBelow(*place));
        }
    }

private:
    void serverFile(const ManifestFile& file) {
        const auto parsed = ParseServerPath(file.serverPath);
        const auto planned = parsed ? targets.serverFile(*parsed) : std::nullopt;
        if (!planned)
            report.kept(file.serverPath, NotPlanned);
        else
            report.outcome(file.serverPath, RemoveServerFile(*planned, file.facts));
    }

    // Compares with the normal form of each absolute recorded folder, so a folder given in another
    // spelling does not match.
    bool createdByInstallation(const fs::path& folder) const {
        const auto& created = installation.manifest.directories;
        return std::any_of(created.begin(), created.end(),
                           [&](const std::string& c) { return fs::path(c).is_absolute() && NormalPath(c) == folder; });
    }

    // The desktop's caches describe the entries and types of their folder; in a folder the installation
    // made, once its own files are gone, they describe nothing and the folder can go.
    void RemoveGeneratedCaches() {
        // mimeinfo.cache is removed only from an applications folder the installation itself
        // created.
        if (createdByInstallation(scope.desktop.applications()))
            RemoveGeneratedFiles(scope.desktop.applications(), {"mimeinfo.cache"}, false);
        std::error_code error;
        // The MIME database is cleared only when its packages folder is missing or empty. If
        // is_empty fails it answers false, so the database is kept.
        const fs::path packages = scope.desktop.mimePackages();
        const bool noPackages = !fs::exists(fs::symlink_status(packages, error)) || fs::is_empty(packages, error);
        if (noPackages && createdByInstallation(scope.desktop.mimeDatabase()))
            RemoveGeneratedFiles(scope.desktop.mimeDatabase(),
                                 {"aliases", "generic-icons", "globs", "globs2", "icons", "magic", "mime.cache",
                                  "subclasses", "treemagic", "types", "version", "XMLnamespaces"},
                                 true);
    }

    // Removes the named regular files of a folder, and (withTypeFolders) its folders that hold nothing but
    // regular XML files: update-mime-database writes one such folder per media type.
    static void RemoveGeneratedFiles(const fs::path& folder, const std::set<std::string>& names, bool withTypeFolders) {
        // symlink_status is used, so links are neither removed as files nor entered as folders.
        // The "packages" folder is never taken as a type folder. A folder counts as generated when
        // every entry is a regular .xml file; an empty one counts too and is removed.
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::file_status status = it->symlink_status(error);
            const std::string name = it->path().filename().string();
            if (fs::is_regular_file(status) && names.contains(name)) {
                fs::remove(it->path(), error);
            } else if (withTypeFolders && fs::is_directory(status) && name != "packages") {
                bool generated = true;
                for (fs::directory_iterator inner(it->path(), error), last; !error && inner != last;
                     inner.increment(error))
                    generated = generated && fs::is_regular_file(inner->symlink_status(error)) &&
                                inner->path().extension() == ".xml";
                if (generated && !error)
                    fs::remove_all(it->path(), error);
            }
            // Clearing lets one failed entry not end the outer loop, whose condition tests the
            // same error.
            error.clear();
        }
    }

    const RecordedInstallation& installation;
    InstallTargets targets;
    const UninstallScope& scope;
    Report& report;
    std::set<fs::path> owned;
};

// Only settings listed in scope.settings are touched. A setting already absent is skipped without
// a report, and a changed one is kept. A previous value is written back only if
// SettingValueProblem accepts it; without one, the setting is removed. A store exception reports a
// failure.
void RestoreSettings(const InstallManifest& manifest, SettingsStore& settings, const UninstallScope& scope,
                     Report& report) {
    for (const ManifestSetting& setting : manifest.settings) {
        const std::string what = "setting " + setting.application + "/" + setting.key;
        const auto own = std::find_if(scope.settings.begin(), scope.settings.end(), [&](const InstallerSetting& s) {
            return s.key == SettingsKey{setting.application, setting.key};
        });
        if (own == scope.settings.end()) {
            report.kept(what, "it is not a setting the installer writes");
            continue;
        }
        const std::optional<std::string> current = settings.read(setting.application, setting.key);
        if (!current)
            continue;
        if (*current != setting.value) {
            report.kept(what, "it changed since it was installed");
            continue;
        }
        if (setting.previous) {
            if (const std::string problem = SettingValueProblem(own->value, *setting.previous); !problem.empty()) {
                report.kept(what, "its earlier value \"" + *setting.previous + "\" is not put back: " + problem);
                continue;
            }
        }
        try {
            if (setting.previous)
                settings.write(setting.application, setting.key, *setting.previous);
            else
                settings.remove(setting.application, setting.key);
            report.removed(what);
        } catch (const std::exception& error) {
            report.failed(what, error.what());
        }
    }
}

// Requires manifest.binderyContext to be set. The context is restored only for the server the
// installation chose (names compared after CP1250 conversion), and only while it still reads as
// installed. Its previous value must also pass CheckBinderyContext.
void RestoreBinderyContext(const InstallManifest& manifest, Report& report) {
    const ManifestBinderyContext& context = *manifest.binderyContext;
    const std::string what = "bindery context of " + context.server;
    if (!base::SameText(base::Utf8ToCp1250(context.server), base::Utf8ToCp1250(manifest.server))) {
        report.kept(what, "the installation chose another server (" + manifest.server + ")");
        return;
    }
    const std::optional<std::string> current = ReadBinderyContext(context.server);
    if (!current) {
        report.kept(what, "it cannot be read (" + ConnectionTo(context.server).problem + "); it was \"" +
                              context.previous + "\" before installing");
        return;
    }
    if (*current != context.installed) {
        report.kept(what, "it changed since it was installed (now \"" + *current + "\", \"" + context.previous +
                              "\" before installing)");
        return;
    }
    if (const std::string problem = CheckBinderyContext(context.server, context.previous); !problem.empty()) {
        report.kept(what, "its earlier value \"" + context.previous + "\" is not put back: " + problem);
        return;
    }
    if (const std::string failure = WriteBinderyContext(context.server, context.previous); !failure.empty())
        report.failed(what, failure);
    else
        report.removed(what + " restored to \"" + context.previous + "\"");
}

// The value must be absolute, not the root, and already equal to its own NormalPath string.
bool IsNormalFolder(const std::string& value) {
    const fs::path path(value);
    return path.is_absolute() && path != path.root_path() && NormalPath(path).string() == value;
}

// Strictly longer than the ending: "/opt/bin" passes for "/bin", but "/bin" itself does not.
bool EndsWith(const std::string& value, const std::string& end) {
    return value.size() > end.size() && value.ends_with(end);
}

} // namespace

// An empty answer means the value is acceptable. The folder kinds are checked only as text, e.g.
// "/opt/kelmo/share/kelmo" passes DataFolder. A server name must be valid in CP1250 and be among
// the servers the NetWare client lists, compared by SameText.
std::string SettingValueProblem(SettingValue kind, const std::string& value) {
    switch (kind) {
    case SettingValue::Folder:
        return IsNormalFolder(value) ? "" : "it is not the full path of a folder";
    case SettingValue::ProgramFolder:
        return IsNormalFolder(value) && EndsWith(value, "/bin") ? "" : "it is not a folder's bin/";
    case SettingValue::DataFolder:
        return IsNormalFolder(value) && EndsWith(value, "/share/kelmo") ? "" : "it is not a folder's share/kelmo/";
    case SettingValue::Manifest:
        return IsNormalFolder(value) && EndsWith(value, "/share/kelmo/install-manifest.json")
                   ? ""
                   : "it is not the place of an installation's manifest";
    case SettingValue::Server:
        break;
    }
    const std::string name = base::Utf8ToCp1250(value);
    if (!netware::ValidServerName(name))
        return "it is not a server name";
    std::vector<std::string> servers;
    if (const auto code = netware::Client().networkServers(servers); code != 0)
        return "the network's servers cannot be listed: " + ClientFailureText(code);
    if (std::none_of(servers.begin(), servers.end(), [&](const std::string& s) { return base::SameText(s, name); }))
        return "the network has no such server";
    return {};
}

// The read is limited to MaxBytes, and a read error becomes a ManifestError. The facts and the
// parsed manifest come from the same bytes.
RecordedInstallation ReadInstallation(const fs::path& manifestFile, InstallScope asked) {
    std::string bytes;
    try {
        bytes = base::ReadFileBytes(manifestFile, InstallManifest::MaxBytes);
    } catch (const std::system_error& error) {
        throw ManifestError(error.what());
    }
    RecordedInstallation installation{manifestFile, FactsOf(bytes), InstallManifest::fromJson(bytes), asked};
    RequireOwnPlace(installation.manifest, manifestFile);
    // The recorded scope wins over the one asked for, and the ownership check depends on it, so it
    // must be set first.
    installation.scope = installation.manifest.scope.value_or(asked);
    RequireOwnInstallation(manifestFile, installation.scope);
    return installation;
}

UninstallResult Uninstall(const RecordedInstallation& installation, const InstallPlan& suite, SettingsStore& settings,
                          const UninstallScope& scope) {
    UninstallResult result;
    Report report(result);
    Removal removal(installation, PlannedTargets(installation, suite, scope.desktop), scope, report);
    removal.files();
    RestoreSettings(installation.manifest, settings, scope, report);
    if (installation.manifest.binderyContext)
        RestoreBinderyContext(installation.manifest, report);
    // After files, settings and context but before folders, so that the manifest's own folder can
    // be empty when folders are removed.
    removal.manifestItself();
    removal.folders();
    return result;
}

} // namespace kelmo::install
