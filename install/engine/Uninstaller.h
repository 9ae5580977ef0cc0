#pragma once
// Undoes an installation from its manifest, and only as far as the manifest is entitled to: a file is
// removed when it lies inside the installation's destination (or the user's desktop menu folders),
// is reached without passing through a link, and still has the size and digest recorded when it was
// installed; a server file when it lies in a server folder the installation copied into and the NetWare
// client lets this user change it. Settings go back to their previous values when they still hold the
// installed ones, and so does the server's bindery context. Everything else is kept and reported.
// Without Qt.

#include "install/engine/InstallPlan.h"
#include "install/engine/Installer.h"
#include "install/engine/SettingsStore.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelmo::install {

struct UninstallScope {
    DesktopFolders desktop;                         // their entries may be removed
    std::vector<std::filesystem::path> folderRoots; // besides the destination, where created folders may go
    std::vector<SettingsKey> settings;              // the installer's own settings; no other is touched

    // The user's desktop menu folders, and XDG_DATA_HOME and XDG_CONFIG_HOME as folder roots.
    static UninstallScope FromEnvironment(std::vector<SettingsKey> settings);
};

struct UninstallResult {
    std::vector<std::string> removed; // what was removed or restored
    std::vector<std::string> kept;    // "<what>: <why>"
    std::vector<std::string> failed;  // "<what>: <why>": could not be removed
};

// Throws ManifestError when the manifest cannot be read (a FIFO or device is refused without waiting) or
// does not lie at <destination>/share/kelmo/install-manifest.json of the destination it names.
UninstallResult Uninstall(const std::filesystem::path& manifestFile, SettingsStore& settings,
                          const UninstallScope& scope);

} // namespace kelmo::install
