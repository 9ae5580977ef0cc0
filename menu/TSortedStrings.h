#pragma once
// A sorted list of strings that holds each one once, compared without regard to case (CompareText).
// Used for the label lists and name lists of the rights and for GetLabels.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::menu {

class TSortedStrings {
public:
    TSortedStrings() = default;
    TSortedStrings(std::initializer_list<std::string> items);

    // Adds s in its place; returns false (and changes nothing) when it is there already. Adding in order
    // costs one comparison.
    bool Add(std::string_view s);
    bool Add(std::string&& s);
    bool Add(const char* s) { return Add(std::string_view(s)); }
    // Index of s without regard to case, or -1.
    int IndexOf(std::string_view s) const;
    bool Contains(std::string_view s) const { return IndexOf(s) >= 0; }
    // Removes s; returns whether it was there.
    bool Remove(std::string_view s);
    void Delete(std::size_t index);
    void Clear() { items.clear(); }
    void Reserve(std::size_t count) { items.reserve(count); }

    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    const std::string& operator[](std::size_t index) const { return items[index]; }
    const std::vector<std::string>& Items() const { return items; }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    bool operator==(const TSortedStrings& other) const = default;

private:
    // Where s is or would be.
    std::size_t LowerBound(std::string_view s) const;
    // Where s goes, or npos when it is there already.
    std::size_t PlaceFor(std::string_view s) const;
    std::vector<std::string> items;
};

} // namespace kelmo::menu
