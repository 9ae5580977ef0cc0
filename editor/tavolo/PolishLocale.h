#pragma once
// The editor speaks Polish throughout: Qt's own texts and dialogs, dates and file types in the file
// dialogs, and the system's errors, which are named in Polish before their own (English) text.

#include <QString>
#include <exception>

class QApplication;

namespace kelmo::editor {

// Before the application object exists: dates and messages of the system locale follow Polish (the user's
// other locale choices stay).
void PreparePolishEnvironment();
// After: Qt's Polish translation and Polish as the default locale (dates, numbers, file type names).
void InstallPolishLocale(QApplication& app);

// A failure as the editor shows it after its own lead text: a system error named in Polish, with the
// system's text after it; any other failure as its text.
QString FailureText(const std::exception& error);

} // namespace kelmo::editor
