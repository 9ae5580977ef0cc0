/*
 * Both trims share one loop that drops matching bytes from the front, then from the back, and
 * returns a view into the caller's text.
 */
#include "base/Trim.h"

namespace kelmo::base {

namespace {

bool IsControlOrBlank(char c) {
    // The cast keeps bytes 80h and up, which are negative as signed char, from counting as
    // controls.
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

template <typename Predicate> std::string_view Trim(std::string_view text, Predicate trimmed) {
    while (!text.empty() && trimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::string_view TrimControls(std::string_view text) {
    return Trim(text, IsControlOrBlank);
}

std::string_view TrimBlanks(std::string_view text) {
    return Trim(text, IsBlank);
}

} // namespace kelmo::base
