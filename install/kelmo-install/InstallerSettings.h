#pragma once
// The installer's settings, in one table: each key with its settings file (QSettings("Kelmo",
// application)) and name, and the value an installation writes. The installed server is the shared
// setting the configuration program starts on (gui::InstalledServer). The installer writes them in the scope
// it installs for: the user's own settings, or the system-wide ones for an installation for all users.

#include "install/engine/InstallPlan.h"
#include "install/engine/Uninstaller.h"

#include <QSettings>
#include <QString>
#include <optional>
#include <vector>

namespace kelmo::install {

enum class InstallerKey {
    Path,       // Install/Path: the destination folder
    BinaryPath, // Install/BinaryPath: its bin/
    DataPath,   // Install/DataPath: its share/kelmo/
    Manifest,   // Install/Manifest: the manifest of the last installation
    Server,     // Ortana/Server: the chosen server (not written without one)
};

SettingsKey KeyOf(InstallerKey key);
// The settings entries of an installation plan (%DEST% and %SERVER% expanded when it runs).
std::vector<SettingsEntry> PlannedSettings();
// Every setting an installation of this or an earlier version wrote, with what its values are: the only
// ones an uninstallation touches, and the check of a value it puts back.
std::vector<InstallerSetting> InstallerSettingsKeys();

// The scope of an installation for this user (user) or, when run as root, for everybody (system).
QSettings::Scope DefaultSettingsScope();
// The engine's scope of a settings scope, and back.
InstallScope InstallScopeOf(QSettings::Scope scope);
QSettings::Scope SettingsScopeOf(InstallScope scope);

class InstallerSettings {
public:
    explicit InstallerSettings(QSettings::Scope scope);
    std::optional<QString> get(InstallerKey key) const;
    void set(InstallerKey key, const QString& value);

private:
    QSettings::Scope scope;
};

} // namespace kelmo::install
