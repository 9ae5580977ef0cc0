#include "editor/tavolo/VersionInfo.h"

namespace kelmo::editor {

namespace {
QString FileVersion() {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(KELMO_VERSION_MAJOR)
        .arg(KELMO_VERSION_MINOR)
        .arg(KELMO_VERSION_PATCH)
        .arg(KELMO_VERSION_BUILD);
}
} // namespace

QString VersionLine() {
    return QStringLiteral("Version %1.%2.%3 (Build %4)")
        .arg(KELMO_VERSION_MAJOR)
        .arg(KELMO_VERSION_MINOR)
        .arg(KELMO_VERSION_PATCH)
        .arg(KELMO_VERSION_BUILD);
}

QList<QPair<QString, QString>> VersionEntries() {
    return {
        {"CompanyName", "Kelmo"},
        {"FileDescription", QString::fromUtf8("Edytor menu powłoki VELDAR")},
        {"FileVersion", FileVersion()},
        {"InternalName", "tavolo"},
        {"LegalCopyright", QString::fromUtf8("© Kelmo")},
        {"OriginalFilename", "tavolo"},
        {"ProductName", ProductName},
        {"ProductVersion", FileVersion()},
    };
}

} // namespace kelmo::editor
