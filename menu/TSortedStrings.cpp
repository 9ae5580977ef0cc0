/*
 * Keeps strings sorted by CompareText, never holding two that compare equal. PlaceFor checks the
 * end first and binary-searches only when needed, giving npos for a string already there. Both Add
 * overloads insert at the place PlaceFor returns.
 */
#include "menu/TSortedStrings.h"

#include "base/Cp1250Text.h"

#include <algorithm>

namespace kelmo::menu {

// The strings may come in any order; duplicates after the first are dropped.
TSortedStrings::TSortedStrings(std::initializer_list<std::string> initial) {
    for (const std::string& s : initial)
        Add(s);
}

std::size_t TSortedStrings::LowerBound(std::string_view s) const {
    const auto it = std::lower_bound(items.begin(), items.end(), s, [](const std::string& item, std::string_view key) {
        return base::CompareText(item, key) < 0;
    });
    return static_cast<std::size_t>(it - items.begin());
}

std::size_t TSortedStrings::PlaceFor(std::string_view s) const {
    // Lists are mostly built in order (read from files, collected from sorted lists): try the end first.
    if (items.empty() || base::CompareText(items.back(), s) < 0)
        return items.size();
    const std::size_t index = LowerBound(s);
    // Example: with "ABC" stored, adding "abc" finds it at LowerBound and returns npos, so Add
    // changes nothing.
    if (index < items.size() && base::CompareText(items[index], s) == 0)
        return std::string::npos;
    return index;
}

bool TSortedStrings::Add(std::string_view s) {
    const std::size_t index = PlaceFor(s);
    if (index == std::string::npos)
        return false;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::string(s));
    return true;
}

// PlaceFor reads s before it is moved into the vector.
bool TSortedStrings::Add(std::string&& s) {
    const std::size_t index = PlaceFor(s);
    if (index == std::string::npos)
        return false;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(s));
    return true;
}

int TSortedStrings::IndexOf(std::string_view s) const {
    const std::size_t index = LowerBound(s);
    if (index < items.size() && base::CompareText(items[index], s) == 0)
        return static_cast<int>(index);
    return -1;
}

// Finds s with the same case-blind search and erases it at that index.
bool TSortedStrings::Remove(std::string_view s) {
    const int index = IndexOf(s);
    if (index < 0)
        return false;
    Delete(static_cast<std::size_t>(index));
    return true;
}

void TSortedStrings::Delete(std::size_t index) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace kelmo::menu
