#pragma once
// The unattended installation: the wizard's choices given as options or in a response file, run by the
// same installer with the same manifest and rollback. Without Qt.
//
// Exit codes: 0 installed; 1 refused before anything was written, by the choices (an unknown setup type or
// component, a destination that is not a full path or where the installation may not go, an unreadable
// response file) or by the server (not logged in or not answering, not an NDS server or a context it
// does not have); 2 failed and rolled back.

#include "install/engine/InstallPlan.h"
#include "install/engine/Installer.h"
#include "install/engine/SettingsStore.h"

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace kelmo::install {

inline constexpr int ExitInstalled = 0;
inline constexpr int ExitRefused = 1;
inline constexpr int ExitFailed = 2;

// Choices refused before anything is written (exit code 1).
class ChoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each choice is named like its option: setup-type, components, destination, server, bindery-context,
// menu-folder. Unset choices take the wizard's defaults.
struct UnattendedChoices {
    std::optional<std::string> setupType;      // typical (default), compact, full or custom
    std::optional<std::string> components;     // comma-separated group ids; implies custom
    std::optional<std::string> destination;    // a full path
    std::optional<std::string> server;         // an attached server the workstation is logged in to
    std::optional<std::string> binderyContext; // "A.Org;B.Org;" for an NDS server
    std::optional<std::string> menuFolder;     // the desktop menu folder; empty: none

    // Sets a choice by its name; throws ChoiceError for an unknown name.
    void set(const std::string& name, const std::string& value);
    // The choices of `over` replace these.
    void overlay(const UnattendedChoices& over);
};

// A response file: "name = value" lines with the choices' names, blank lines, and comments starting with
// "#" or ";". Throws ChoiceError naming the line of anything else.
UnattendedChoices ParseResponseFile(const std::string& text);

// Applies the choices to the plan and checks the server, the bindery context and the destination (with the
// desktop folders of the plan's scope): throws ChoiceError.
void ApplyChoices(InstallPlan& plan, const UnattendedChoices& choices, const DesktopFolders& desktop);

// Installs; progress and the outcome go to `messages` (one line each). Answers the exit code.
int RunUnattended(InstallPlan plan, const UnattendedChoices& choices, SettingsStore& settings,
                  const DesktopFolders& desktop, std::ostream& messages);

} // namespace kelmo::install
