#include "gui/SuitePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kelmo::gui {
namespace {

// An installed program lives in <prefix>/bin next to <prefix>/lib/kelmo; the build tree has no such sibling.
QString installedSibling(const QString& relative) {
    QDir bin(programFolder());
    if (bin.dirName() != QLatin1String("bin"))
        return {};
    const QString candidate = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../") + relative));
    return QFileInfo(candidate).isDir() ? candidate : QString();
}

} // namespace

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString libraryFolder() {
    const QString installed = installedSibling(QStringLiteral("lib/kelmo"));
    return installed.isEmpty() ? programFolder() : installed;
}

QString pluginFolder() {
    return libraryFolder() + QStringLiteral("/plugins");
}

QString dataFolder() {
    const QString installed = installedSibling(QStringLiteral("share/kelmo"));
    return installed.isEmpty() ? programFolder() : installed;
}

QString libraryPath(const QString& folder, const QString& baseName, int soVersion) {
#ifdef Q_OS_WIN
    Q_UNUSED(soVersion);
    return QDir(folder).absoluteFilePath(baseName + QStringLiteral(".dll"));
#else
    QString file = QStringLiteral("lib") + baseName + QStringLiteral(".so");
    if (soVersion >= 0)
        file += QLatin1Char('.') + QString::number(soVersion);
    return QDir(folder).absoluteFilePath(file);
#endif
}

} // namespace kelmo::gui
