#pragma once
// An ordered list of owned objects, each kept under the string it was added with, as a menu keeps its items
// and a menu file its menus. Indexes are the caller's to check, as with the lists built on it.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelmo::menu {

template <class T> class TOwnedList {
public:
    struct Entry {
        std::string Name;
        std::unique_ptr<T> Object;
    };

    std::size_t Count() const { return entries.size(); }
    Entry& operator[](std::size_t index) { return entries[index]; }
    const Entry& operator[](std::size_t index) const { return entries[index]; }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    void Reserve(std::size_t count) { entries.reserve(count); }
    void Clear() { entries.clear(); }

    // The name is copied or moved straight into the entry, without a string in between.
    template <class Name> T& Add(Name&& name, std::unique_ptr<T> object) {
        Entry& entry = entries.emplace_back();
        entry.Name = std::forward<Name>(name);
        entry.Object = std::move(object);
        return *entry.Object;
    }

    // An index past the end appends.
    T& Insert(std::size_t index, std::string name, std::unique_ptr<T> object) {
        if (index > entries.size())
            index = entries.size();
        const auto at = entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index),
                                       Entry{std::move(name), std::move(object)});
        return *at->Object;
    }

    // Removes and destroys.
    void Delete(std::size_t index) { entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index)); }

    // Removes and hands over.
    std::unique_ptr<T> Extract(std::size_t index) {
        std::unique_ptr<T> object = std::move(entries[index].Object);
        Delete(index);
        return object;
    }

    // Out-of-range indexes and a move onto itself leave the list as it is.
    void Move(std::size_t from, std::size_t to) {
        if (from == to || from >= entries.size() || to >= entries.size())
            return;
        Entry entry = std::move(entries[from]);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
    }

    // Index of the entry holding this very object, or -1.
    int IndexOf(const T* object) const {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Object.get() == object)
                return static_cast<int>(i);
        return -1;
    }

private:
    std::vector<Entry> entries;
};

} // namespace kelmo::menu
