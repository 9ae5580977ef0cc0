/*
 * Records one undoable edit of a menu file as a list of steps, each a pair of undo and redo
 * closures over TMenuFile. FieldSnapshot captures item and menu fields before an edit, and
 * FieldsEdited turns the differences into steps afterwards. The other recorders hold removed
 * items, menus or slot contents inside their steps. Undo runs the steps newest first and Redo
 * oldest first. Steps are shared pointers, so Append joins two changes without copying closures.
 */
#include "editor/core/MenuChange.h"

namespace kelmo::editor {

using namespace kelmo::menu;

ItemState ItemState::Of(const TDosMenuItem& item) {
    return ItemState{item.Label, item.Title, item.Command, item.HotKey};
}

void ItemState::ApplyTo(TDosMenuItem& item) const {
    item.Label = Label;
    item.Title = Title;
    item.Command = Command;
    item.HotKey = HotKey;
}

void FieldSnapshot::Add(const TDosMenuItem* item) {
    if (!item)
        return;
    // An item added twice keeps its first snapshot, the state before the whole edit.
    for (const auto& [known, state] : items)
        if (known == item)
            return;
    items.emplace_back(const_cast<TDosMenuItem*>(item), ItemState::Of(*item));
}

void FieldSnapshot::Add(const TDosMenu* menu) {
    if (!menu)
        return;
    for (const auto& [known, title] : menus)
        if (known == menu)
            return;
    menus.emplace_back(const_cast<TDosMenu*>(menu), menu->Title);
}

MenuChange::MenuChange() = default;
MenuChange::~MenuChange() = default;
MenuChange::MenuChange(MenuChange&&) noexcept = default;
MenuChange& MenuChange::operator=(MenuChange&&) noexcept = default;

bool MenuChange::Empty() const {
    return steps.empty();
}

void MenuChange::FieldsEdited(const FieldSnapshot& before) {
    for (const auto& [item, was] : before.items) {
        ItemState now = ItemState::Of(*item);
        // Unchanged items add no step, so an edit that changed nothing leaves the change Empty.
        if (now == was)
            continue;
        // Undo writes back the snapshot and redo the state read now; both copies live in the
        // closures.
        steps.push_back(std::make_shared<Step>(Step{[item = item, was = was](TMenuFile&) { was.ApplyTo(*item); },
                                                    [item = item, now](TMenuFile&) { now.ApplyTo(*item); }}));
    }
    for (const auto& [menu, was] : before.menus) {
        std::string now = menu->Title;
        if (now == was)
            continue;
        steps.push_back(std::make_shared<Step>(Step{[menu = menu, was = was](TMenuFile&) { menu->Title = was; },
                                                    [menu = menu, now](TMenuFile&) { menu->Title = now; }}));
    }
}

namespace {

// An item out of its menu's list, kept until it goes back, and where it goes back.
struct HeldItem {
    TDosMenu* menu = nullptr;
    TDosMenuItem* item = nullptr;
    std::string name;
    std::size_t index = 0;
    std::unique_ptr<TDosMenuItem> held;

    void TakeOut() {
        // When the item is not in the menu, TakeOut does nothing and leaves held as it was.
        const int at = menu->IndexOfItem(item);
        if (at < 0)
            return;
        index = static_cast<std::size_t>(at);
        // Name and position are read at take-out, so PutBack restores the item at its old index
        // under its old name.
        name = menu->Strings(index);
        held = menu->Extract(index);
    }
    void PutBack() {
        // held is emptied by the move, so a second PutBack without a TakeOut between them inserts
        // nothing.
        if (held)
            menu->Insert(index, name, std::move(held));
    }
};

// Works like HeldItem, for a whole menu in the file's list of menus.
struct HeldMenu {
    TDosMenu* menu = nullptr;
    std::string name;
    std::size_t index = 0;
    std::unique_ptr<TDosMenu> held;

    void TakeOut(TMenuFile& file) {
        const int at = file.IndexOfMenu(menu);
        if (at < 0)
            return;
        index = static_cast<std::size_t>(at);
        name = file.Strings(index);
        held = file.Extract(index);
    }
    void PutBack(TMenuFile& file) {
        if (held)
            file.Insert(index, name, std::move(held));
    }
};

} // namespace

void MenuChange::ItemInserted(TDosMenu& menu, TDosMenuItem& item) {
    auto held = std::make_shared<HeldItem>();
    held->menu = &menu;
    held->item = &item;
    // An inserted item is undone by taking it out and redone by putting it back; HeldItem owns it
    // while it is out.
    steps.push_back(
        std::make_shared<Step>(Step{[held](TMenuFile&) { held->TakeOut(); }, [held](TMenuFile&) { held->PutBack(); }}));
}

void MenuChange::ItemRemoved(TDosMenu& menu, std::size_t index, std::unique_ptr<TDosMenuItem> item) {
    auto held = std::make_shared<HeldItem>();
    held->menu = &menu;
    held->item = item.get();
    // The removed item's own Title becomes its list name when it is put back.
    held->name = item->Title;
    held->index = index;
    held->held = std::move(item);
    // The order is the reverse of ItemInserted: undo puts the item back at index, and redo takes
    // it out again.
    steps.push_back(
        std::make_shared<Step>(Step{[held](TMenuFile&) { held->PutBack(); }, [held](TMenuFile&) { held->TakeOut(); }}));
}

void MenuChange::MenusAppended(TMenuFile& file, std::size_t countBefore) {
    // Each appended menu gets its own step, and Undo's reverse order takes out the last one first,
    // so earlier indexes stay valid.
    for (std::size_t i = countBefore; i < file.Count(); ++i) {
        auto held = std::make_shared<HeldMenu>();
        held->menu = &file.Menu(i);
        steps.push_back(std::make_shared<Step>(
            Step{[held](TMenuFile& f) { held->TakeOut(f); }, [held](TMenuFile& f) { held->PutBack(f); }}));
    }
}

void MenuChange::RightsEdited(const TMenuFile& file, const TMenuLocks& usersBefore, const TMenuLocks& groupsBefore) {
    // No step is added when both lock lists equal their earlier state.
    if (*file.UserLocks == usersBefore && *file.GroupLocks == groupsBefore)
        return;
    auto before = std::make_shared<std::pair<TMenuLocks, TMenuLocks>>(usersBefore, groupsBefore);
    auto after = std::make_shared<std::pair<TMenuLocks, TMenuLocks>>(*file.UserLocks, *file.GroupLocks);
    // An undone or redone change of the rights is a change that the next save must write.
    auto assign = [](TMenuFile& f, const std::pair<TMenuLocks, TMenuLocks>& lists) {
        *f.UserLocks = lists.first;
        *f.GroupLocks = lists.second;
        f.UserLocks->Modified = true;
        f.GroupLocks->Modified = true;
    };
    steps.push_back(std::make_shared<Step>(Step{[before, assign](TMenuFile& f) { assign(f, *before); },
                                                [after, assign](TMenuFile& f) { assign(f, *after); }}));
}

void MenuChange::SlotChanged(std::unique_ptr<TDosMenuItem>& slot, std::unique_ptr<TDosMenuItem> before) {
    struct Slots {
        std::unique_ptr<TDosMenuItem>* slot;
        std::unique_ptr<TDosMenuItem> other; // what the slot does not hold now
    };
    auto held = std::make_shared<Slots>(Slots{&slot, std::move(before)});
    // One swap serves as both undo and redo: the slot and other trade contents each time, and the
    // step owns the item the slot does not hold.
    auto swap = [held](TMenuFile&) { std::swap(*held->slot, held->other); };
    steps.push_back(std::make_shared<Step>(Step{swap, swap}));
}

void MenuChange::Undo(TMenuFile& file) {
    // Newest first, so each step is undone on the file as its own redo left it.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        (*step)->undo(file);
}

void MenuChange::Redo(TMenuFile& file) {
    for (const auto& step : steps)
        step->redo(file);
}

void MenuChange::Append(const MenuChange& later) {
    // The steps are shared, not copied, so both changes point at the same held items.
    steps.insert(steps.end(), later.steps.begin(), later.steps.end());
}

} // namespace kelmo::editor
