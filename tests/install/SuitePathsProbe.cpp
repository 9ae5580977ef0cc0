// Put into the bin/ folder of an installed tree and run there, it answers where a program of that tree finds
// the suite's pieces, with the programs' own lookups: the notifier's chime, netpick and the plug-in folder.
#include "gui/SuitePaths.h"
#include "mailnotify/postvak/MailFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList ownFolders{kelmo::gui::programFolder(), kelmo::gui::dataFolder()};
    const QString netpick = kelmo::gui::libraryPath(kelmo::gui::libraryFolder(), QStringLiteral("netpick"), 1);
    std::printf("sound: %s\n", qPrintable(kelmo::mailnotify::FindSoundFile(std::nullopt, ownFolders)));
    std::printf("netpick: %s\n", QFileInfo(netpick).isFile() ? qPrintable(netpick) : "");
    std::printf("plugins: %s\n", qPrintable(kelmo::gui::pluginFolder()));
    return 0;
}
