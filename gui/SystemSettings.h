#pragma once
// Settings that more than one program of the suite reads or writes: where each lives, in one place.
// QSettings(scope, Organization, Application) and the key inside it.

#include <QSettings>
#include <QString>

namespace kelmo::gui {

struct SharedSetting {
    const char* application; // the settings file of the suite that holds it
    const char* key;
};

inline constexpr const char* SuiteOrganization = "Kelmo";

// "1": the server chosen in a server list gets no drive letter mapped (system scope; the network client's).
inline constexpr SharedSetting NoDriveMapping{"Rendal", "NOMAP"};
// The server an installation set the suite up for; the configuration program starts on it (the installer
// writes it in the scope it installs for, the configuration program reads user scope, then system scope).
inline constexpr SharedSetting InstalledServer{"Ortana", "Server"};

// The settings of a shared setting's application in a scope.
inline QSettings SharedSettings(const SharedSetting& setting, QSettings::Scope scope) {
    return QSettings(scope, QString::fromLatin1(SuiteOrganization), QString::fromLatin1(setting.application));
}

} // namespace kelmo::gui
