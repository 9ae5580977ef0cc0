#pragma once
// Where a program of the suite finds its shared libraries, plug-ins and data. Everything is found relative
// to the running executable, so the build tree and an installed prefix behave alike:
//   build tree:  build/bin/<program>, build/bin/libnetpick.so.1, build/bin/plugins/, build/bin/../share/kelmo
//   installed:   <prefix>/bin/<program>, <prefix>/lib/kelmo/libnetpick.so.1, <prefix>/lib/kelmo/plugins/,
//                <prefix>/share/kelmo/
// Libraries are only ever loaded by the absolute paths these functions give, never through the library
// search path.

#include <QString>

namespace kelmo::gui {

// The folder of the running executable.
QString programFolder();
// The suite's library folder: <prefix>/lib/kelmo when installed, else the program folder.
QString libraryFolder();
// The directory plug-ins' folder: libraryFolder()/plugins.
QString pluginFolder();
// Shared data (sounds, examples, licence and readme): <prefix>/share/kelmo when installed, else the
// program folder.
QString dataFolder();
// The absolute path of a library file in a folder, e.g. libraryPath(libraryFolder(), "netpick", 1) gives
// ".../libnetpick.so.1" on Linux and ".../netpick.dll" on Windows.
QString libraryPath(const QString& folder, const QString& baseName, int soVersion = -1);

} // namespace kelmo::gui
