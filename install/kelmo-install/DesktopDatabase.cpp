#include "install/kelmo-install/DesktopDatabase.h"

#include <QProcess>
#include <QStandardPaths>

namespace kelmo::install {

void RefreshDesktopDatabase(const std::filesystem::path& applications) {
    std::error_code error;
    if (!std::filesystem::is_directory(applications, error))
        return;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty())
        return;
    QProcess::execute(tool, {QStringLiteral("-q"), QString::fromStdString(applications.string())});
}

} // namespace kelmo::install
