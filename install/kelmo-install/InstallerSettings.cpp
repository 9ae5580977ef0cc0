/*
 * Keeps the installer's settings in one table, Keys, from which every lookup is derived. KeyOf and
 * InstallerSettings find an entry through EntryOf. PlannedSettings turns the entries with a
 * planned value into an installation plan's settings, and InstallerSettingsKeys adds the older
 * server key for uninstallation. InstallerSettings reads or writes one key at a time in a single
 * QSettings scope, opening a fresh QSettings for the entry's application on each call.
 * DefaultSettingsScope picks the system-wide scope only for an effective root user.
 */
#include "install/kelmo-install/InstallerSettings.h"

#include "gui/SystemSettings.h"

#include <unistd.h>

namespace kelmo::install {

namespace {

// One row of the table; skipWhenEmpty is handed on to the plan's entry, and value tells the
// uninstaller what kind of value the key holds.
struct KeyEntry {
    InstallerKey key;
    const char* application;
    const char* name;
    const char* planned; // the value an installation writes; nullptr: written by the installer itself
    bool skipWhenEmpty;
    SettingValue value;
};

const KeyEntry Keys[] = {
    {InstallerKey::Path, "Install", "Path", "%DEST%", false, SettingValue::Folder},
    {InstallerKey::BinaryPath, "Install", "BinaryPath", "%DEST%/bin", false, SettingValue::ProgramFolder},
    {InstallerKey::DataPath, "Install", "DataPath", "%DEST%/share/kelmo", false, SettingValue::DataFolder},
    {InstallerKey::Manifest, "Install", "Manifest", nullptr, false, SettingValue::Manifest},
    {InstallerKey::Server, gui::InstalledServer.application, gui::InstalledServer.key, "%SERVER%", true,
     SettingValue::Server},
};

// Written by earlier installations: the chosen server under the installer's own name.
const InstallerSetting LegacyServer{{"Install", "Server"}, SettingValue::Server};

// A linear search over the five rows; a key missing from the table falls back to the first row,
// Install/Path.
const KeyEntry& EntryOf(InstallerKey key) {
    for (const KeyEntry& entry : Keys)
        if (entry.key == key)
            return entry;
    return Keys[0];
}

} // namespace

SettingsKey KeyOf(InstallerKey key) {
    const KeyEntry& entry = EntryOf(key);
    return {entry.application, entry.name};
}

// Manifest has no planned value, so the plan gets four entries: Path, BinaryPath, DataPath and
// Server.
std::vector<SettingsEntry> PlannedSettings() {
    std::vector<SettingsEntry> entries;
    for (const KeyEntry& entry : Keys)
        if (entry.planned)
            entries.push_back({entry.application, entry.name, entry.planned, entry.skipWhenEmpty});
    return entries;
}

// All five table rows plus the legacy Install/Server, six in all, so an uninstallation also finds
// values left by earlier installations.
std::vector<InstallerSetting> InstallerSettingsKeys() {
    std::vector<InstallerSetting> keys;
    for (const KeyEntry& entry : Keys)
        keys.push_back({{entry.application, entry.name}, entry.value});
    keys.push_back(LegacyServer);
    return keys;
}

QSettings::Scope DefaultSettingsScope() {
    // The effective user id is checked, so a run under sudo counts as root and installs for
    // everybody.
    return ::geteuid() == 0 ? QSettings::SystemScope : QSettings::UserScope;
}

InstallScope InstallScopeOf(QSettings::Scope scope) {
    return scope == QSettings::SystemScope ? InstallScope::System : InstallScope::User;
}

QSettings::Scope SettingsScopeOf(InstallScope scope) {
    return scope == InstallScope::System ? QSettings::SystemScope : QSettings::UserScope;
}

InstallerSettings::InstallerSettings(QSettings::Scope settingsScope) : scope(settingsScope) {}

std::optional<QString> InstallerSettings::get(InstallerKey key) const {
    const KeyEntry& entry = EntryOf(key);
    QSettings settings(scope, QString::fromLatin1(gui::SuiteOrganization), QString::fromUtf8(entry.application));
    // This scope only: the user's scope would read the system-wide installation's values as its own.
    settings.setFallbacksEnabled(false);
    const QVariant value = settings.value(QString::fromUtf8(entry.name));
    // An invalid QVariant means the key is absent, which is kept apart from a stored empty string.
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

void InstallerSettings::set(InstallerKey key, const QString& value) {
    const KeyEntry& entry = EntryOf(key);
    QSettings settings(scope, QString::fromLatin1(gui::SuiteOrganization), QString::fromUtf8(entry.application));
    settings.setFallbacksEnabled(false);
    settings.setValue(QString::fromUtf8(entry.name), value);
}

} // namespace kelmo::install
