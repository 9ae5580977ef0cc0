#pragma once
// Whether the notifier starts when the user logs in: an entry of the user's own in the desktop's autostart
// folder ($XDG_CONFIG_HOME/autostart/kelmo-postvak.desktop) that starts this copy of the program. Nothing
// else starts it at log-in: it is each user's choice, made in the tray menu.

#include <QString>

namespace kelmo::mailnotify {

// The user's autostart entry of the notifier.
QString LoginStartFile();
bool StartsAtLogin();
// Writes the entry for the program (complete or not at all), or removes it. Answers why it failed, empty on
// success.
QString SetStartAtLogin(bool start, const QString& program);

} // namespace kelmo::mailnotify
