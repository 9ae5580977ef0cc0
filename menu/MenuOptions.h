#pragma once
// What a caller tells the menu readers and writers: progress, the answer to an invalid menu id, where the
// rights lists go and the header a new file gets. Passed with each call, never kept by the process.

#include "menu/TMenuFileHeader.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo::menu {

// Progress of a long operation: a percentage 0 to 100 and an optional text (UTF-8).
using TProgressProc = std::function<void(int percent, std::optional<std::string_view> text)>;
// Calls progress when there is one.
void ReportProgress(const TProgressProc& progress, int percent, std::optional<std::string_view> text = std::nullopt);
// round(part x 100 / whole), 0 when whole is not positive, clamped to 0..100.
int Percent(std::int64_t part, std::int64_t whole);

// Answer to "Błedny identyfikator lub uszkodzone menu. ... Czy przerwać odczyt menu ?" while loading.
enum class InvalidIdAnswer { Yes, No, Ignore };
// Asked with the invalid id as read from the file (Windows 1250).
using TInvalidIdProc = std::function<InvalidIdAnswer(const std::string& id)>;
// The full question for an id given in UTF-8, for the editor's confirmation box (Yes, No, Ignore).
std::string InvalidIdQuestionText(std::string_view idUtf8);

struct LoadOptions {
    TProgressProc progress;
    // Asked for each invalid menu id; without one the load fails at the first.
    TInvalidIdProc invalidId;
};

struct SaveOptions {
    // Whether the rights lists are kept in the menu file.
    bool rightsInFile = false;
    // The header mode a file without a header gets: hmPlain ("OTU v2.3") or hmScrambled ("OTU v2.5").
    std::uint8_t headerMode = hmScrambled;
    TProgressProc progress;
};

// The menu formats' two process-wide switches, the code pages and scrambling, back to their start state; for
// tests and fuzzers.
void ResetMenuGlobals();

} // namespace kelmo::menu
