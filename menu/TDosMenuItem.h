#pragma once
// One menu item: the right label that guards it, its title, its command and hot key.

#include "menu/TCommand.h"

#include <cstdint>
#include <string>

namespace kelmo::menu {

class TDosMenu;

// Labels and menu ids hold at most this many characters.
inline constexpr std::size_t MaxLabelLength = 12;

class TDosMenuItem {
public:
    // An empty item with a new command.
    TDosMenuItem() = default;
    // Copies everything but Command.CodePage, which stays 255: a copied item does not take the
    // source's code page.
    TDosMenuItem(const TDosMenuItem& other);
    TDosMenuItem& operator=(const TDosMenuItem&) = delete;
    ~TDosMenuItem() = default;

    // Takes back edited values: Label, Title, HotKey, Command.Flags, Command.Text and Command.WorkDir;
    // SubMenu and Command.CodePage stay.
    void AssignFrom(const TDosMenuItem& other);

    std::string Label; // empty: no label
    std::string Title; // button bar items start with their key name between "@" signs: "@F10@ Koniec"
    TCommand Command;
    std::uint16_t HotKey = 0; // BIOS code of the hot key when cfButton is set, else 0
    // Filled by the editor's tree for submenu items; not owned, never stored.
    TDosMenu* SubMenu = nullptr;

    // Every stored field (not SubMenu).
    bool SameContent(const TDosMenuItem& other) const;
};

} // namespace kelmo::menu
