/*
 * Compares names without regard to case through the Windows-1250 helpers of the base library, and
 * matches DOS wild cards. A pattern with a dot is matched separately against the name's base and
 * extension, both split at the last dot.
 */
#include "netware/emulation/NameRules.h"
#include "base/Cp1250Text.h"

#include <algorithm>

namespace kelmo::netware::emulation {

namespace {

char upper(char c) {
    return base::UpperChar(c);
}

// Example: "A*C" against "abxc". A matches a and the star records its place. C fails at b and at
// x, so the star absorbs both; C then matches c, and the pattern ends, giving true.
bool globMatch(std::string_view pattern, std::string_view name) {
    // Iterative match with one back-tracking point for the last '*'.
    std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || upper(pattern[p]) == upper(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::string upperCase(std::string_view text) {
    return base::UpperCase(text);
}

bool sameName(std::string_view a, std::string_view b) {
    return base::SameText(a, b);
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
    if (pattern == "*" || pattern == "*.*")
        return true;
    const auto patternDot = pattern.rfind('.');
    if (patternDot == std::string_view::npos)
        return globMatch(pattern, name);
    const auto nameDot = name.rfind('.');
    // A name without a dot has an empty extension, so "*." matches "README" but not "A.TXT".
    const std::string_view base = nameDot == std::string_view::npos ? name : name.substr(0, nameDot);
    const std::string_view extension =
        nameDot == std::string_view::npos ? std::string_view{} : name.substr(nameDot + 1);
    return globMatch(pattern.substr(0, patternDot), base) && globMatch(pattern.substr(patternDot + 1), extension);
}

std::string unpaddedTree(std::string name) {
    while (name.size() >= 2 && name.back() == '_')
        name.pop_back();
    return name;
}

std::string paddedTree(const std::string& name) {
    std::string result = name;
    // Names of 32 or more characters, and empty names, come back unchanged.
    if (!result.empty() && result.size() < 32)
        result.append(32 - result.size(), '_');
    return result;
}

} // namespace kelmo::netware::emulation
