/*
 * Helpers for the options passed to the menu readers and writers, and the reset of the two
 * process-wide switches.
 */
#include "menu/MenuOptions.h"

#include "menu/MenuCodePages.h"
#include "menu/TEncStream.h"

#include <cmath>

namespace kelmo::menu {

void ReportProgress(const TProgressProc& progress, int percent, std::optional<std::string_view> text) {
    if (progress)
        progress(percent, text);
}

int Percent(std::int64_t part, std::int64_t whole) {
    // For example, part 1 of 3 gives 33, 2 of 3 gives 67, 5 of 4 is clamped to 100 and a negative
    // part gives 0.
    if (whole <= 0)
        return 0;
    const double value = std::round(static_cast<double>(part) * 100.0 / static_cast<double>(whole));
    if (value < 0)
        return 0;
    return value > 100 ? 100 : static_cast<int>(value);
}

std::string InvalidIdQuestionText(std::string_view idUtf8) {
    // The lines are separated by CRLF.
    std::string text = "Błedny identyfikator lub uszkodzone menu.\r\n\"";
    text += idUtf8;
    text += "\"\r\nCzy przerwać odczyt menu ?";
    return text;
}

void ResetMenuGlobals() {
    // Switches scrambling back on and restores the default code pages.
    ScrambleEnabled = true;
    SetDefaultCodePages();
}

} // namespace kelmo::menu
