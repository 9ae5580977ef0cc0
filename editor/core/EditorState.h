#pragma once
// Values that the whole editor shares. One of each per process, used from the window thread only. What the
// menu readers and writers need (progress, where the rights go, the header mode) is passed to them with each
// call (menu/MenuOptions.h).

#include <functional>
#include <string_view>

namespace kelmo::editor {

// Where users and groups are read from.
enum UserSourceKind : int {
    SourceMenuFile = 0,
    SourceLocalBindery = 1,
    SourceNtDomain = 2,
    SourceNds = 3,
    SourceBindery = 4,
};
inline constexpr int UserSourceCount = 5;

// The active source. Built-in operations and the local database are in force at start.
extern int UserSource;

// Shows a status text (UTF-8): on the splash window while it exists, else in the status bar.
using TStatusProc = std::function<void(std::string_view text)>;
extern TStatusProc StatusProc;
// Calls StatusProc when one is installed.
void ShowStatus(std::string_view text);

// Restores the start state of the values above and of the operation table; for tests.
void ResetEditorState();

} // namespace kelmo::editor
