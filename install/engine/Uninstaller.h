#pragma once
// Undoes an installation. What may be removed is what the installation plan of the recorded choices
// (the setup's components, the destination, the servers, the menu folders and the scope) writes: the
// manifest only confirms, with the size and digest it recorded, which of those places are still as
// installed. A file is removed when it is one of the plan's places, is reached without passing through a
// link, still has its recorded size and digest, and is no file of the system's packages; a server file
// when it is one of the plan's places on its server and the NetWare client lets this user change it.
// Settings go back to their previous values when they still hold the installed ones and the previous
// value passes the check a new value would; the server's bindery context likewise. Everything else is kept
// and reported. Without Qt.

#include "install/engine/DesktopFolders.h"
#include "install/engine/FileDigest.h"
#include "install/engine/InstallManifest.h"
#include "install/engine/InstallPlan.h"
#include "install/engine/SettingsStore.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelmo::install {

// What a setting of the installer holds, so that a value to restore is checked as a new one would be.
enum class SettingValue {
    Folder,        // a full path of a folder
    ProgramFolder, // a folder's bin/
    DataFolder,    // a folder's share/kelmo/
    Manifest,      // a folder's share/kelmo/install-manifest.json
    Server,        // the name of a server of the network
};

struct InstallerSetting {
    SettingsKey key;
    SettingValue value;
};

// Why a value may not be written as the setting's value (English); empty when it may.
std::string SettingValueProblem(SettingValue kind, const std::string& value);

struct UninstallScope {
    DesktopFolders desktop;                 // the folders of the installation's scope
    std::vector<InstallerSetting> settings; // the installer's own settings; no other is touched
};

struct UninstallResult {
    std::vector<std::string> removed; // what was removed or restored
    std::vector<std::string> kept;    // "<what>: <why>"
    std::vector<std::string> failed;  // "<what>: <why>": could not be removed
};

// An uninstallation this user may not make: another user's installation, or one for everybody while not
// root.
class UninstallRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A manifest read for its uninstallation, with the scope it was installed for.
struct RecordedInstallation {
    std::filesystem::path file;
    FileFacts facts; // of the manifest file itself: it is removed last, while unchanged
    InstallManifest manifest;
    InstallScope scope = InstallScope::User;
};

// Reads the manifest (a regular file only, a FIFO or device is refused without waiting) and checks that it
// lies at <destination>/share/kelmo/install-manifest.json of the destination it names (ManifestError
// otherwise). The scope is the recorded one; a manifest that records none was made for `asked`. Throws
// UninstallRefused when the installation is another user's (the manifest's owner is not this user), or is
// for everybody and this user is neither root nor its maker.
RecordedInstallation ReadInstallation(const std::filesystem::path& manifestFile, InstallScope asked);

// suite: the suite's installation plan (its groups, entries and settings) for any destination; the
// recorded choices are applied to it here.
UninstallResult Uninstall(const RecordedInstallation& installation, const InstallPlan& suite, SettingsStore& settings,
                          const UninstallScope& scope);

} // namespace kelmo::install
