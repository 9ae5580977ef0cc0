#include "menu/TDosMenu.h"

#include "menu/Cp1250Text.h"

namespace kelmo::menu {

namespace {

std::unique_ptr<TDosMenuItem> MakeSpecialItem(std::string title) {
    auto item = std::make_unique<TDosMenuItem>();
    item->Title = std::move(title);
    item->Command.Flags = cfSpecial;
    return item;
}

} // namespace

std::string NewStartItemTitle() {
    return Cp1250FromUtf8("<Przy wejściu>");
}
std::string LoadedStartItemTitle() {
    return Cp1250FromUtf8("<Przed wejściem>");
}
std::string ExitItemTitle() {
    return Cp1250FromUtf8("<Po wyjściu>");
}

TDosMenu::TDosMenu() : StartItem(MakeSpecialItem(NewStartItemTitle())), ExitItem(MakeSpecialItem(ExitItemTitle())) {}

TDosMenu::TDosMenu(const TDosMenu& other)
    : Id(other.Id), Title(other.Title), StartItem(std::make_unique<TDosMenuItem>(*other.StartItem)),
      ExitItem(std::make_unique<TDosMenuItem>(*other.ExitItem)) {
    entries.reserve(other.entries.size());
    for (const Entry& entry : other.entries)
        entries.push_back({entry.Name, std::make_unique<TDosMenuItem>(*entry.Item)});
}

int TDosMenu::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (SameText(entries[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

int TDosMenu::IndexOfItem(const TDosMenuItem* item) const {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Item.get() == item)
            return static_cast<int>(i);
    return -1;
}

TDosMenuItem& TDosMenu::Add(std::string name, std::unique_ptr<TDosMenuItem> item) {
    entries.push_back({std::move(name), std::move(item)});
    return *entries.back().Item;
}

TDosMenuItem& TDosMenu::Add(std::unique_ptr<TDosMenuItem> item) {
    std::string name = item->Title;
    return Add(std::move(name), std::move(item));
}

TDosMenuItem& TDosMenu::Insert(std::size_t index, std::string name, std::unique_ptr<TDosMenuItem> item) {
    if (index > entries.size())
        index = entries.size();
    const auto at =
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), Entry{std::move(name), std::move(item)});
    return *at->Item;
}

void TDosMenu::Delete(std::size_t index) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
}

std::unique_ptr<TDosMenuItem> TDosMenu::Extract(std::size_t index) {
    std::unique_ptr<TDosMenuItem> item = std::move(entries[index].Item);
    Delete(index);
    return item;
}

void TDosMenu::Replace(std::size_t index, std::unique_ptr<TDosMenuItem> item) {
    entries[index].Item = std::move(item);
}

void TDosMenu::Move(std::size_t from, std::size_t to) {
    if (from == to || from >= entries.size() || to >= entries.size())
        return;
    Entry entry = std::move(entries[from]);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(from));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(to), std::move(entry));
}

void TDosMenu::MergeItems(const TDosMenu& other) {
    // By index and copying first, so that merging a menu into itself is safe.
    const std::size_t count = other.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = other.entries[i].Name;
        auto copy = std::make_unique<TDosMenuItem>(*other.entries[i].Item);
        const int found = IndexOf(name);
        if (found < 0)
            Add(std::move(name), std::move(copy));
        else
            Replace(static_cast<std::size_t>(found), std::move(copy));
    }
}

bool TDosMenu::SameContent(const TDosMenu& other) const {
    if (Id != other.Id || Title != other.Title || entries.size() != other.entries.size() ||
        !StartItem->SameContent(*other.StartItem) || !ExitItem->SameContent(*other.ExitItem))
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Name != other.entries[i].Name || !entries[i].Item->SameContent(*other.entries[i].Item))
            return false;
    return true;
}

} // namespace kelmo::menu
