#include "install/engine/Uninstaller.h"

#include "base/Cp1250Text.h"
#include "base/FileBytes.h"
#include "base/Utf8Text.h"
#include "install/engine/BinderyContext.h"
#include "install/engine/ContainedPath.h"
#include "install/engine/InstallManifest.h"
#include "install/engine/ServerFiles.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

using Kind = RemovalOutcome::Kind;

fs::path Absolute(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? path : absolute).lexically_normal();
}

fs::path HomeFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/')
        return value;
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/") / fallback;
}

// The manifest names its own place: <destination>/share/kelmo/install-manifest.json. One found anywhere
// else (or naming a destination that is no folder of its own) is not followed.
void RequireOwnPlace(const InstallManifest& manifest, const fs::path& manifestFile) {
    const fs::path destination(manifest.destination);
    const bool usable = destination.is_absolute() && destination.relative_path() != fs::path() &&
                        FindBelow(destination, {destination.root_path()}).has_value();
    if (!usable || Absolute(manifestFile) != Absolute(Installer::ManifestPath(manifest.destination)))
        throw ManifestError(manifestFile.string() + ": the manifest does not lie in the destination it names (" +
                            manifest.destination + ")");
}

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

bool OnServer(const std::string& path, const std::string& server) {
    return !server.empty() && base::SameText(base::Utf8ToCp1250(ServerOfPath(path)), base::Utf8ToCp1250(server));
}

void RemoveFiles(const InstallManifest& manifest, const fs::path& manifestFile, const UninstallScope& scope,
                 Report& report) {
    const std::vector<fs::path> roots{manifest.destination, scope.desktop.applications, scope.desktop.directories,
                                      scope.desktop.menus};
    const fs::path self = Absolute(manifestFile);
    for (const ManifestFile& file : manifest.files) {
        if (!file.serverPath.empty()) {
            if (!OnServer(file.serverPath, manifest.server) ||
                !ServerPathInside(file.serverPath, manifest.serverFolders))
                report.kept(file.serverPath, "it lies outside the server folders the installation copied into");
            else
                report.outcome(file.serverPath, RemoveServerFile(file.serverPath, file.facts));
            continue;
        }
        if (fs::path(file.path).is_absolute() && Absolute(file.path) == self)
            continue; // the manifest goes last
        const std::optional<PathBelowRoot> place = FindBelow(file.path, roots);
        if (!place)
            report.kept(file.path, fs::path(file.path).is_absolute() ? "it lies outside the installation's destination"
                                                                     : "it is not a full path");
        else
            report.outcome(file.path, RemoveFileBelow(*place, file.facts));
    }
}

void RestoreSettings(const InstallManifest& manifest, SettingsStore& settings, const UninstallScope& scope,
                     Report& report) {
    for (const ManifestSetting& setting : manifest.settings) {
        const std::string what = "setting " + setting.application + "/" + setting.key;
        if (std::find(scope.settings.begin(), scope.settings.end(), SettingsKey{setting.application, setting.key}) ==
            scope.settings.end()) {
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

void RestoreBinderyContext(const ManifestBinderyContext& context, Report& report) {
    const std::string what = "bindery context of " + context.server;
    const std::optional<std::string> current = ReadBinderyContext(context.server);
    if (!current) {
        report.kept(what, "it cannot be read (is the workstation logged in to the server?); it was \"" +
                              context.previous + "\" before installing");
        return;
    }
    if (*current != context.installed) {
        report.kept(what, "it changed since it was installed (now \"" + *current + "\", \"" + context.previous +
                              "\" before installing)");
        return;
    }
    if (const std::string failure = WriteBinderyContext(context.server, context.previous); !failure.empty())
        report.failed(what, failure);
    else
        report.removed(what + " restored to \"" + context.previous + "\"");
}

// The desktop database's cache of the applications folder describes the entries in it; with none left it
// describes nothing, and the folder the installation made for them can go.
void RemoveStaleDesktopCache(const fs::path& applications) {
    std::error_code error;
    fs::directory_iterator entries(applications, error);
    if (error)
        return;
    std::vector<fs::directory_entry> found(begin(entries), end(entries));
    if (found.size() == 1 && found.front().path().filename() == "mimeinfo.cache" &&
        found.front().symlink_status(error).type() == fs::file_type::regular)
        fs::remove(found.front().path(), error);
}

void RemoveFolders(const InstallManifest& manifest, const UninstallScope& scope, Report& report) {
    const std::string applications = scope.desktop.applications.string();
    if (std::find(manifest.directories.begin(), manifest.directories.end(), applications) != manifest.directories.end())
        RemoveStaleDesktopCache(scope.desktop.applications);
    // Children were created after their parents: the opposite order, only when empty.
    for (auto it = manifest.serverDirectories.rbegin(); it != manifest.serverDirectories.rend(); ++it) {
        if (!OnServer(*it, manifest.server) || !ServerPathInside(*it, manifest.serverFolders, true))
            report.kept(*it, "it lies outside the server folders the installation copied into");
        else
            report.outcome(*it, RemoveEmptyServerFolder(*it));
    }
    std::vector<fs::path> roots{manifest.destination};
    roots.insert(roots.end(), scope.folderRoots.begin(), scope.folderRoots.end());
    for (auto it = manifest.directories.rbegin(); it != manifest.directories.rend(); ++it) {
        std::optional<PathBelowRoot> place = FindBelow(*it, roots);
        // The folders the installation made on the way to its destination go too, when empty.
        if (!place && FindBelow(manifest.destination, {*it}))
            place = PathBelowRoot{*it, {}};
        if (!place)
            report.kept(*it, "it lies outside the installation's destination");
        else
            report.outcome(*it, RemoveEmptyFolderBelow(*place));
    }
}

} // namespace

UninstallScope UninstallScope::FromEnvironment(std::vector<SettingsKey> settings) {
    return {DesktopFolders::FromEnvironment(),
            {HomeFolder("XDG_DATA_HOME", ".local/share"), HomeFolder("XDG_CONFIG_HOME", ".config")},
            std::move(settings)};
}

UninstallResult Uninstall(const fs::path& manifestFile, SettingsStore& settings, const UninstallScope& scope) {
    std::string bytes;
    try {
        bytes = base::ReadFileBytes(manifestFile, InstallManifest::MaxBytes);
    } catch (const std::system_error& error) {
        throw ManifestError(error.what());
    }
    const InstallManifest manifest = InstallManifest::fromJson(bytes);
    RequireOwnPlace(manifest, manifestFile);

    UninstallResult result;
    Report report(result);
    RemoveFiles(manifest, manifestFile, scope, report);
    RestoreSettings(manifest, settings, scope, report);
    if (manifest.binderyContext)
        RestoreBinderyContext(*manifest.binderyContext, report);
    if (const std::optional<PathBelowRoot> place = FindBelow(Absolute(manifestFile), {manifest.destination}))
        report.outcome(manifestFile.string(), RemoveFileBelow(*place, FactsOf(bytes)));
    RemoveFolders(manifest, scope, report);
    return result;
}

} // namespace kelmo::install
