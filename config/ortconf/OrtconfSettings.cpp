/*
 * Looks up each OrtconfSettings::Key in a static table to get a "group/name" path and a default.
 * It reads and writes that path in the installed server's user-scope shared settings.
 * InstalledServer reads the server key from user scope first and then from system scope.
 */
#include "config/ortconf/OrtconfSettings.h"

#include "gui/SystemSettings.h"

#include <QSettings>

namespace kelmo::config {

namespace {

struct Entry {
    OrtconfSettings::Key key;
    const char* group;
    const char* name;
    QVariant fallback;
};

// A key missing from the table falls back to the first entry instead of failing.
const Entry& EntryOf(OrtconfSettings::Key key) {
    using Key = OrtconfSettings::Key;
    static const Entry table[] = {
        {Key::WindowGeometry, "OrtanaCfg", "Geometry", QVariant()},
        {Key::WindowState, "OrtanaCfg", "State", QVariant()},
    };
    for (const Entry& entry : table)
        if (entry.key == key)
            return entry;
    return table[0];
}

// For example, "OrtanaCfg/Geometry".
QString Path(const Entry& entry) {
    return QString::fromLatin1(entry.group) + QLatin1Char('/') + QString::fromLatin1(entry.name);
}

// The installed server lives in this program's own settings, where the installer writes it.
QSettings UserSettings() {
    return gui::SharedSettings(gui::InstalledServer, QSettings::UserScope);
}

} // namespace

QString OrtconfSettings::Application() {
    return QString::fromLatin1(gui::InstalledServer.application);
}

QVariant OrtconfSettings::get(Key key) {
    const Entry& entry = EntryOf(key);
    // With the empty QVariant default, an unset key returns an invalid QVariant.
    return UserSettings().value(Path(entry), entry.fallback);
}

void OrtconfSettings::set(Key key, const QVariant& value) {
    UserSettings().setValue(Path(EntryOf(key)), value);
}

QString OrtconfSettings::InstalledServer() {
    const QString name = QString::fromLatin1(gui::InstalledServer.key);
    // The first non-empty value wins, so the user's setting takes precedence over the system-wide
    // one.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        const QString server = gui::SharedSettings(gui::InstalledServer, scope).value(name).toString();
        if (!server.isEmpty())
            return server;
    }
    return {};
}

} // namespace kelmo::config
