#pragma once
// Where a program of the suite finds its shared libraries, plug-ins and data. Everything is found relative
// to the running executable; the build tree has the installed layout, so both behave alike:
//   <root>/bin/<program>, <root>/lib/kelmo/libnetpick.so.1, <root>/lib/kelmo/plugins/, <root>/share/kelmo/
// where <root> is the build folder or the installation prefix.
// Libraries are only ever loaded by the absolute paths these functions give, never through the library
// search path.

#include <QString>

namespace kelmo::gui {

// The folder of the running executable.
QString programFolder();
// The suite's library folder: <root>/lib/kelmo.
QString libraryFolder();
// The directory plug-ins' folder: libraryFolder()/plugins.
QString pluginFolder();
// Shared data (sounds, examples, licence and readme): <root>/share/kelmo.
QString dataFolder();
// The absolute path of a library file in a folder, e.g. libraryPath(libraryFolder(), "netpick", 1) gives
// ".../libnetpick.so.1" on Linux and ".../netpick.dll" on Windows.
QString libraryPath(const QString& folder, const QString& baseName, int soVersion = -1);

} // namespace kelmo::gui
