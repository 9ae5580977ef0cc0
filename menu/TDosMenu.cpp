/*
 * Keeps one menu's items as named, owned entries in display order, with the start and exit items
 * held apart from that list and created marked cfSpecial. Lookups by string ignore case and return
 * the first match, while SameContent compares the strings exactly. Copying and merging go through
 * TDosMenuItem's copy constructor, so each copied item takes the default code page, not its
 * source's.
 */
#include "menu/TDosMenu.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"

namespace kelmo::menu {

namespace {

// The new item has cfSpecial as its only flag and no text or work directory.
std::unique_ptr<TDosMenuItem> MakeSpecialItem(std::string title) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = std::move(title);
    item->Command.Flags = cfSpecial;
    return item;
}

} // namespace

// The default constructor uses this title; LoadedStartItemTitle is a different string for the
// start item a loaded menu shows.
std::string NewStartItemTitle() {
    return base::Utf8ToCp1250("<Przy wejściu>");
}
std::string LoadedStartItemTitle() {
    return base::Utf8ToCp1250("<Przed wejściem>");
}
std::string ExitItemTitle() {
    return base::Utf8ToCp1250("<Po wyjściu>");
}

TDosMenu::TDosMenu() : StartItem(MakeSpecialItem(NewStartItemTitle())), ExitItem(MakeSpecialItem(ExitItemTitle())) {}

TDosMenu::TDosMenu(const TDosMenu& other)
    : Id(other.Id), Title(other.Title), StartItem(std::make_unique<TDosMenuItem>(*other.StartItem)),
      ExitItem(std::make_unique<TDosMenuItem>(*other.ExitItem)) {
    // Reserving first means the list does not grow again and again while the items are copied.
    entries.Reserve(other.entries.Count());
    for (const Entry& entry : other.entries)
        entries.Add(entry.Name, std::make_unique<TDosMenuItem>(*entry.Object));
}

// A linear scan, so when two entries differ only in case, the earlier one is found.
int TDosMenu::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries.Count(); ++i)
        if (base::SameText(entries[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

int TDosMenu::IndexOfItem(const TDosMenuItem* item) const {
    return entries.IndexOf(item);
}

TDosMenuItem& TDosMenu::Add(std::string name, std::unique_ptr<TDosMenuItem> item) {
    return entries.Add(std::move(name), std::move(item));
}

TDosMenuItem& TDosMenu::Add(std::unique_ptr<TDosMenuItem> item) {
    const std::string& title = item->Title; // the item itself stays where it is, only its owner changes
    return entries.Add(title, std::move(item));
}

TDosMenuItem& TDosMenu::Insert(std::size_t index, std::string name, std::unique_ptr<TDosMenuItem> item) {
    return entries.Insert(index, std::move(name), std::move(item));
}

void TDosMenu::Delete(std::size_t index) {
    entries.Delete(index);
}

std::unique_ptr<TDosMenuItem> TDosMenu::Extract(std::size_t index) {
    return entries.Extract(index);
}

void TDosMenu::Replace(std::size_t index, std::unique_ptr<TDosMenuItem> item) {
    // The entry keeps its old string even when the new item has a different title.
    entries[index].Object = std::move(item);
}

void TDosMenu::Move(std::size_t from, std::size_t to) {
    entries.Move(from, to);
}

void TDosMenu::MergeItems(const TDosMenu& other) {
    // By index and copying first, so that merging a menu into itself is safe.
    const std::size_t count = other.entries.Count();
    // The count is taken before the loop, so items appended during a merge into itself are not
    // visited again.
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = other.entries[i].Name;
        // The copy is made before Replace destroys the old item, because in a merge into itself
        // that old item is the source.
        auto copy = std::make_unique<TDosMenuItem>(*other.entries[i].Object);
        const int found = IndexOf(name);
        // Example: our entry "EDYTOR" at index 2 and other's entry "Edytor" lead to Replace at 2,
        // and the string stays "EDYTOR".
        if (found < 0)
            Add(std::move(name), std::move(copy));
        else
            Replace(static_cast<std::size_t>(found), std::move(copy));
    }
}

bool TDosMenu::SameContent(const TDosMenu& other) const {
    // Here entry strings are compared with case, unlike IndexOf, and the cheap field checks run
    // before the walk over the items.
    if (Id != other.Id || Title != other.Title || entries.Count() != other.entries.Count() ||
        !StartItem->SameContent(*other.StartItem) || !ExitItem->SameContent(*other.ExitItem))
        return false;
    for (std::size_t i = 0; i < entries.Count(); ++i)
        if (entries[i].Name != other.entries[i].Name || !entries[i].Object->SameContent(*other.entries[i].Object))
            return false;
    return true;
}

} // namespace kelmo::menu
