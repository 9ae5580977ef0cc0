/*
 * Turns the suite's dotted version from base::SuiteVersion into the texts the splash window and
 * about box show. VersionNumbers pads or cuts the parts to exactly four, so VersionLine and the
 * FileVersion entry can always index four of them. ProductVersion keeps the build's string
 * untouched.
 */
#include "editor/tavolo/VersionInfo.h"

#include "base/CommandLine.h"

#include <QStringList>

namespace kelmo::editor {

namespace {
// The suite's version from the build, as four numbers (missing ones are 0).
QStringList VersionNumbers() {
    const std::string_view version = base::SuiteVersion();
    QStringList numbers = QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())).split('.');
    // Pads a short version: "0.1" becomes 0, 1, 0, 0. mid(0, 4) then drops any fifth part.
    while (numbers.size() < 4)
        numbers << "0";
    return numbers.mid(0, 4);
}
} // namespace

QString SuiteVersionText() {
    const std::string_view version = base::SuiteVersion();
    return QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size()));
}

QString VersionLine() {
    const QStringList numbers = VersionNumbers();
    return QStringLiteral("Version %1.%2.%3 (Build %4)").arg(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QList<QPair<QString, QString>> VersionEntries() {
    const QString fileVersion = VersionNumbers().join('.');
    return {
        {"CompanyName", "Kelmo"},
        {"FileDescription", QString::fromUtf8("Edytor menu powłoki VELDAR")},
        {"FileVersion", fileVersion},
        {"InternalName", "tavolo"},
        {"LegalCopyright", QString::fromUtf8("© Kelmo")},
        {"OriginalFilename", "tavolo"},
        {"ProductName", ProductName},
        {"ProductVersion", SuiteVersionText()},
    };
}

} // namespace kelmo::editor
