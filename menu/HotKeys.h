#pragma once
// The 30 hot keys a menu item can have, in the order the editor offers them: F1 to F10, Ctrl+F1 to
// Ctrl+F10, Alt+F1 to Alt+F10. Codes are BIOS keyboard codes (scan code in the high byte).

#include <array>
#include <cstdint>
#include <string_view>

namespace kelmo::menu {

struct THotKey {
    std::string_view Name;
    std::uint16_t Code;
};

inline constexpr std::size_t HotKeyCount = 30;
extern const std::array<THotKey, HotKeyCount> HotKeys;

// Index 0 to 29 of a code, or -1.
int HotKeyIndex(std::uint16_t code);
// Index of a name, compared exactly (case matters), or -1.
int HotKeyIndexOfName(std::string_view name);
// Name of a code, or empty.
std::string_view HotKeyName(std::uint16_t code);

} // namespace kelmo::menu
