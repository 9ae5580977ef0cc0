#pragma once
// The program's version information, as the splash window and the about box show it.

#include <QList>
#include <QPair>
#include <QString>

namespace kelmo::editor {

inline constexpr const char* ProductName = "Kelmo Tavolo";

// The suite's version as the build gives it (base::SuiteVersion, the one place it comes from).
QString SuiteVersionText();
// "Version 0.1.0 (Build 0)": the first three numbers of the file version and the fourth as the build.
QString VersionLine();
// The entries of the version information, name and value.
QList<QPair<QString, QString>> VersionEntries();

} // namespace kelmo::editor
