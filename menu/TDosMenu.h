#pragma once
// One menu: its id, heading, start and exit items, and the items in display order. Each entry holds the
// string under which the item was added (its title at that time) and the owned item.

#include "menu/TDosMenuItem.h"
#include "menu/TOwnedList.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kelmo::menu {

inline constexpr const char* ButtonBarId = "@";
// The titles of the special items of a new menu and those a loaded menu shows, in Windows 1250.
std::string NewStartItemTitle();    // "<Przy wejściu>"
std::string LoadedStartItemTitle(); // "<Przed wejściem>"
std::string ExitItemTitle();        // "<Po wyjściu>"

class TDosMenu {
public:
    // Empty Id and Title, new start and exit items marked cfSpecial.
    TDosMenu();
    // Copies Id, Title, both special items and every item under the same strings (item copies keep
    // no code page, as TDosMenuItem's copy does).
    TDosMenu(const TDosMenu& other);
    TDosMenu& operator=(const TDosMenu&) = delete;
    ~TDosMenu() = default;

    std::string Id; // at most 12 characters; "@" marks the button bar
    std::string Title;
    std::unique_ptr<TDosMenuItem> StartItem;
    std::unique_ptr<TDosMenuItem> ExitItem;

    // The item list.
    std::size_t Count() const { return entries.Count(); }
    const std::string& Strings(std::size_t index) const { return entries[index].Name; }
    void SetStrings(std::size_t index, std::string name) { entries[index].Name = std::move(name); }
    TDosMenuItem& Item(std::size_t index) { return *entries[index].Object; }
    const TDosMenuItem& Item(std::size_t index) const { return *entries[index].Object; }
    // Index of the entry whose string equals name without regard to case, or -1.
    int IndexOf(std::string_view name) const;
    // Index of the entry holding this very item, or -1.
    int IndexOfItem(const TDosMenuItem* item) const;
    TDosMenuItem& Add(std::string name, std::unique_ptr<TDosMenuItem> item);
    // Adds under the item's title.
    TDosMenuItem& Add(std::unique_ptr<TDosMenuItem> item);
    TDosMenuItem& Insert(std::size_t index, std::string name, std::unique_ptr<TDosMenuItem> item);
    // Removes and destroys.
    void Delete(std::size_t index);
    // Removes and hands over.
    std::unique_ptr<TDosMenuItem> Extract(std::size_t index);
    // Replaces the item, destroying the old one; the entry's string stays.
    void Replace(std::size_t index, std::unique_ptr<TDosMenuItem> item);
    void Move(std::size_t from, std::size_t to);
    void Clear() { entries.Clear(); }
    void Reserve(std::size_t count) { entries.Reserve(count); }

    // For each item of other in order: an entry of the same string (without regard to case) is replaced
    // by a copy of it, else a copy is appended. Title and special items stay.
    void MergeItems(const TDosMenu& other);

    // Every stored field, items in order with their strings.
    bool SameContent(const TDosMenu& other) const;

private:
    using Entry = TOwnedList<TDosMenuItem>::Entry;
    TOwnedList<TDosMenuItem> entries;
};

} // namespace kelmo::menu
