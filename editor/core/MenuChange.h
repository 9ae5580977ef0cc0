#pragma once
// One change of a menu file as the editor's history keeps it: the steps that made it, each able to undo and
// redo itself. Objects keep their identity across undo and redo: an item taken out of a menu is held by the
// step and put back as the same object, so the steps recorded before and after it still name the right
// objects.

#include "menu/TMenuFile.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelmo::editor {

// Every field of an item that the editor changes.
struct ItemState {
    std::string Label;
    std::string Title;
    menu::TCommand Command;
    std::uint16_t HotKey = 0;

    static ItemState Of(const menu::TDosMenuItem& item);
    void ApplyTo(menu::TDosMenuItem& item) const;
    bool operator==(const ItemState&) const = default;
};

// The fields of items and the titles of menus as they stand, to be compared after an edit.
class FieldSnapshot {
public:
    void Add(const menu::TDosMenuItem* item);
    void Add(const menu::TDosMenu* menu);
    bool Empty() const { return items.empty() && menus.empty(); }

private:
    friend class MenuChange;
    std::vector<std::pair<menu::TDosMenuItem*, ItemState>> items;
    std::vector<std::pair<menu::TDosMenu*, std::string>> menus;
};

class MenuChange {
public:
    MenuChange();
    ~MenuChange();
    MenuChange(MenuChange&&) noexcept;
    MenuChange& operator=(MenuChange&&) noexcept;
    MenuChange(const MenuChange&) = delete;
    MenuChange& operator=(const MenuChange&) = delete;

    // Records, after an edit, every field of the snapshot that differs now.
    void FieldsEdited(const FieldSnapshot& before);
    // An item that was inserted into the menu's list (it is there now).
    void ItemInserted(menu::TDosMenu& menu, menu::TDosMenuItem& item);
    // An item taken out of the menu's list at index; the change holds it from now on.
    void ItemRemoved(menu::TDosMenu& menu, std::size_t index, std::unique_ptr<menu::TDosMenuItem> item);
    // Menus appended to the file's list since it held `countBefore` menus.
    void MenusAppended(menu::TMenuFile& file, std::size_t countBefore);
    // Both rights lists as they were before an edit (the file holds the new ones).
    void RightsEdited(const menu::TMenuFile& file, const menu::TMenuLocks& usersBefore,
                      const menu::TMenuLocks& groupsBefore);
    // A slot outside the file (the window's clipboard) that changed from `before` to what it holds now.
    void SlotChanged(std::unique_ptr<menu::TDosMenuItem>& slot, std::unique_ptr<menu::TDosMenuItem> before);

    bool Empty() const;

    // Undo takes the steps back in reverse order; redo does them again in order. Both act on the file the
    // steps were recorded on.
    void Undo(menu::TMenuFile& file);
    void Redo(menu::TMenuFile& file);

    // Appends the steps of a later change (for edits that grow while the user types); the steps are shared.
    void Append(const MenuChange& later);

private:
    struct Step {
        std::function<void(menu::TMenuFile&)> undo;
        std::function<void(menu::TMenuFile&)> redo;
    };
    std::vector<std::shared_ptr<Step>> steps;
};

} // namespace kelmo::editor
