#include "editor/tavolo/NetworkBrowser.h"

#include "editor/core/BatchFileLocator.h"
#include "gui/Cp1250Codec.h"
#include "netware/NetWareClient.h"

#include <QDir>

namespace kelmo::editor {

namespace {

// The host folder where a DOS path of the network lies, for the browser to start in: the path when it maps to a
// drive, else the first mapped drive's root; the home folder only without any drive.
QString StartFolder(const QString& dosPath, const std::vector<NetworkDrive>& drives) {
    std::string host;
    if (!dosPath.trimmed().isEmpty() && netware::Client().localPath(gui::toCp1250(dosPath.trimmed()), host) == 0 &&
        QDir(QString::fromStdString(host)).exists())
        return QString::fromStdString(host);
    return drives.empty() ? QDir::homePath() : QString::fromStdString(drives.front().hostRoot);
}

QStringList Places(const std::vector<NetworkDrive>& drives) {
    QStringList places;
    for (const NetworkDrive& drive : drives)
        places << QString::fromStdString(drive.hostRoot);
    return places;
}

} // namespace

std::optional<QString> BrowseNetwork(const QString& dosPath, const BrowserRequest& request) {
    const std::vector<NetworkDrive> drives = NetworkDrives();
    const std::optional<gui::FileAnswer> answer =
        gui::prompt().file(request(StartFolder(dosPath, drives), Places(drives)));
    if (!answer || answer->file().isEmpty())
        return std::nullopt;
    const std::optional<std::string> dos = DosPathOfHost(answer->file().toStdString());
    if (!dos) {
        gui::inform(QString::fromUtf8("Wskazane miejsce nie leży na żadnym dysku sieciowym stacji."));
        return std::nullopt;
    }
    return gui::fromCp1250(*dos);
}

} // namespace kelmo::editor
