#pragma once
// ortconf's settings in one table: each key with its group, name and default under Software\Kelmo\Ortana
// (QSettings "Kelmo"/"Ortana"), and the server an installation chose for the program.

#include <QString>
#include <QVariant>

namespace kelmo::config {

class OrtconfSettings {
public:
    enum class Key {
        WindowGeometry, // OrtanaCfg: the window's placement, kept by the form storage
        WindowState,
    };

    // The application name of the settings ("Ortana").
    static QString Application();

    static QVariant get(Key key);
    static void set(Key key, const QVariant& value);

    // The server the installation set the suite up for: the user's setting, else the system-wide one; empty
    // when neither names one.
    static QString InstalledServer();
};

} // namespace kelmo::config
