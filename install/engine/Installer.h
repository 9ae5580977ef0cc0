#pragma once
// Runs an installation plan: creates the folders, copies the files (local and on the server), writes the
// settings and the desktop entries, and records everything in a manifest. The work is one transaction:
// files it replaces are kept aside until the end, and any failure (or a cancel from the progress
// callback, or a failing commit step) undoes everything written so far. Without Qt.

#include "install/engine/InstallManifest.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/RewriteServerPath.h"
#include "install/engine/SettingsStore.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace kelmo::install {

// A failure the user is shown as the reason of an incomplete setup (Polish).
class InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a server path lies on this machine; throws InstallError when the server cannot be reached.
using ServerPathResolver = std::function<std::filesystem::path(const std::string& serverPath)>;

// The desktop menu folders of the user (XDG): applications/, desktop-directories/ and
// menus/applications-merged/.
struct DesktopFolders {
    std::filesystem::path applications;
    std::filesystem::path directories;
    std::filesystem::path menus;
    // From XDG_DATA_HOME and XDG_CONFIG_HOME (or their defaults under HOME).
    static DesktopFolders FromEnvironment();
};

struct InstallCallbacks {
    // Percentage and the file being copied; answering false cancels the installation.
    std::function<bool(int percent, const std::string& text)> progress;
    // The last step, after everything was written (the server's bindery context is changed here);
    // throwing InstallError undoes the installation.
    std::function<void()> commit;
};

struct InstallResult {
    bool complete = false;
    std::string reason; // why it is incomplete
    std::filesystem::path manifest;
};

class Installer {
public:
    Installer(SettingsStore& settings, ServerPathResolver resolver, DesktopFolders desktop);

    InstallResult run(const InstallPlan& plan, const InstallCallbacks& callbacks);

    // The manifest of an installation into a destination folder.
    static std::filesystem::path ManifestPath(const std::string& destination);

private:
    SettingsStore& store;
    ServerPathResolver resolveServer;
    DesktopFolders desktopFolders;
};

struct UninstallResult {
    std::vector<std::string> kept;   // folders with other files in them, settings the user changed
    std::vector<std::string> failed; // what could not be removed
};

// Removes exactly what a manifest lists: the files, then the folders the installation created when
// they are empty, the settings whose value is still the one written, and finally the manifest.
UninstallResult Uninstall(const std::filesystem::path& manifestFile, SettingsStore& settings,
                          const ServerPathResolver& resolver);

} // namespace kelmo::install
