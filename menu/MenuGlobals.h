#pragma once
// Values shared by the whole program that the menu model and its files use. One per process, used from
// the main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo::menu {

// Whether the rights lists are kept in the menu file (false at start).
extern bool RightsInMenuFile;
// Set whenever a rights list changes through AddAccess, DelAccess, SetRights or SetObjectLocks.
extern bool MenuModified;
// Header mode that a newly built header gets on saving: 2 plain ("OTU v2.3"), 3 scrambled ("OTU v2.5").
extern int SaveFormat;

// Progress of a long operation: a percentage 0 to 100 and an optional text (UTF-8).
using TProgressProc = std::function<void(int percent, std::optional<std::string_view> text)>;
// Does nothing until the editor installs its progress window. Never left empty.
extern TProgressProc ProgressProc;
// Calls ProgressProc (tolerates an empty one).
void ReportProgress(int percent, std::optional<std::string_view> text = std::nullopt);
// round(part × 100 / whole), 0 when whole is not positive, clamped to 0..100.
int Percent(std::int64_t part, std::int64_t whole);

// Answer to "Błedny identyfikator lub uszkodzone menu. ... Czy przerwać odczyt menu ?" while loading.
enum class InvalidIdAnswer { Yes, No, Ignore };
// Asked with the invalid id as read from the file (Windows 1250). The default answers Yes (the load fails).
using TInvalidIdProc = std::function<InvalidIdAnswer(const std::string& id)>;
extern TInvalidIdProc InvalidIdProc;
// The full question for an id given in UTF-8, for the editor's confirmation box (Yes, No, Ignore).
std::string InvalidIdQuestionText(std::string_view idUtf8);

// Restores every value above (and ScrambleEnabled and the code pages) to its start state; for tests.
void ResetMenuGlobals();

} // namespace kelmo::menu
