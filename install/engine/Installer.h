#pragma once
// Runs an installation plan: creates the folders, copies the files (local ones directly, server ones
// through the NetWare client), writes the settings, the desktop entries and the menu-file type, and
// records everything with its size and digest, and the choices made, in a manifest. It installs only
// where CheckInstallationPlace allows. The work is one transaction: files it replaces are kept aside until
// the end, and any failure (a selected component with missing files, a cancel from the progress callback,
// or a failing commit step) undoes everything written so far. Without Qt.

#include "install/engine/DesktopFolders.h"
#include "install/engine/InstallManifest.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/RewriteServerPath.h"
#include "install/engine/SettingsStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace kelmo::install {

// A failure the user is shown as the reason of an incomplete setup (Polish).
class InstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct InstallCallbacks {
    // Percentage and the file being copied; answering false cancels the installation.
    std::function<bool(int percent, const std::string& text)> progress;
    // The last step, after everything was written: changes the server's bindery context and answers what
    // it was and became (recorded in the manifest), or nothing when it changed nothing. Throwing
    // InstallError undoes the installation.
    std::function<std::optional<ManifestBinderyContext>()> commit;
};

struct InstallResult {
    bool complete = false;
    std::string reason;  // why it is incomplete
    std::string warning; // what a complete installation could not record
    std::filesystem::path manifest;
};

class Installer {
public:
    // desktop: the folders of the plan's scope (DesktopFolders::ForUser or ForEverybody).
    Installer(SettingsStore& settings, DesktopFolders desktop);

    InstallResult run(const InstallPlan& plan, const InstallCallbacks& callbacks);

    // The manifest of an installation into a destination folder.
    static std::filesystem::path ManifestPath(const std::string& destination);

private:
    SettingsStore& store;
    DesktopFolders desktopFolders;
};

} // namespace kelmo::install
