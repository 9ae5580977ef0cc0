#pragma once
// Case rules and ordering of Windows 1250 text, as the menu model compares names, ids and labels.

#include <string>
#include <string_view>

namespace kelmo::base {

// Upper-case form; the Polish letters and the other Windows 1250 letters included.
std::string UpperCase(std::string_view text);
char UpperChar(char c);
// Equal without regard to case.
bool SameText(std::string_view a, std::string_view b);
// A stable order without regard to case in which each Polish letter follows its base letter
// (a, ą, b, c, ć, ...); negative, 0 or positive.
int CompareText(std::string_view a, std::string_view b);

// True when CompareText(a, b) < 0; for sorted containers.
struct TextLess {
    bool operator()(std::string_view a, std::string_view b) const { return CompareText(a, b) < 0; }
};

} // namespace kelmo::base
