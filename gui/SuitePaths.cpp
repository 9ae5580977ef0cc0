/*
 * Derives every suite folder from the running executable's folder. The library and data folders
 * sit one level above it, and libraryPath builds the platform's file name inside a given folder.
 */
#include "gui/SuitePaths.h"

#include <QCoreApplication>
#include <QDir>

namespace kelmo::gui {
namespace {

// The build tree and an installed prefix have one layout: <root>/bin beside <root>/lib/kelmo and
// <root>/share/kelmo.
QString besideProgramFolder(const QString& relative) {
    // cleanPath folds the "..": with the program in /opt/x/bin, "lib/kelmo" becomes
    // /opt/x/lib/kelmo.
    return QDir::cleanPath(QDir(programFolder()).absoluteFilePath(QStringLiteral("../") + relative));
}

} // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString libraryFolder() {
    return besideProgramFolder(QStringLiteral("lib/kelmo"));
}

QString pluginFolder() {
    return libraryFolder() + QStringLiteral("/plugins");
}

QString dataFolder() {
    return besideProgramFolder(QStringLiteral("share/kelmo"));
}

QString libraryPath(const QString& folder, const QString& baseName, int soVersion) {
#ifdef Q_OS_WIN
    // On Windows the version never enters the file name.
    Q_UNUSED(soVersion);
    return QDir(folder).absoluteFilePath(baseName + QStringLiteral(".dll"));
#else
    QString file = QStringLiteral("lib") + baseName + QStringLiteral(".so");
    // A negative soVersion gives the unversioned name: libraryPath(f, "netpick") is
    // f/libnetpick.so, and with 1 it is f/libnetpick.so.1.
    if (soVersion >= 0)
        file += QLatin1Char('.') + QString::number(soVersion);
    return QDir(folder).absoluteFilePath(file);
#endif
}

} // namespace kelmo::gui
