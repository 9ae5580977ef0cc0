/*
 * Refreshes the desktop's caches: update-desktop-database for the applications folder, and
 * update-mime-database for the MIME database when its packages folder exists.
 */
#include "install/kelmo-install/DesktopDatabase.h"

#include <QProcess>
#include <QStandardPaths>

namespace kelmo::install {

namespace {

// Does nothing if the folder is missing or the tool is not found. Output is discarded, the wait is
// at most 60 seconds, and the exit status is ignored.
void Run(const char* program, const QStringList& arguments, const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return;
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(program));
    if (tool.isEmpty())
        return;
    // Their notes are not the installer's output (which scripts read).
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, arguments + QStringList{QString::fromStdString(folder.string())});
    process.waitForFinished(60000);
}

} // namespace

void RefreshDesktopDatabase(const DesktopFolders& folders) {
    Run("update-desktop-database", {QStringLiteral("-q")}, folders.applications());
    std::error_code error;
    if (std::filesystem::is_directory(folders.mimePackages(), error))
        Run("update-mime-database", {}, folders.mimeDatabase());
}

} // namespace kelmo::install
