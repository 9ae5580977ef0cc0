/*
 * Looks hot keys up by BIOS code or by name in one table whose positions are the indexes the
 * lookups return, so the order of the entries is part of the interface. Each search is linear over
 * the 30 entries and stops at the first match.
 */
#include "menu/HotKeys.h"

namespace kelmo::menu {

const std::array<THotKey, HotKeyCount> HotKeys{{
    {"F1", 0x3B00},      {"F2", 0x3C00},      {"F3", 0x3D00},      {"F4", 0x3E00},      {"F5", 0x3F00},
    {"F6", 0x4000},      {"F7", 0x4100},      {"F8", 0x4200},      {"F9", 0x4300},      {"F10", 0x4400},
    {"Ctrl+F1", 0x5E00}, {"Ctrl+F2", 0x5F00}, {"Ctrl+F3", 0x6000}, {"Ctrl+F4", 0x6100}, {"Ctrl+F5", 0x6200},
    {"Ctrl+F6", 0x6300}, {"Ctrl+F7", 0x6400}, {"Ctrl+F8", 0x6500}, {"Ctrl+F9", 0x6600}, {"Ctrl+F10", 0x6700},
    {"Alt+F1", 0x6800},  {"Alt+F2", 0x6900},  {"Alt+F3", 0x6A00},  {"Alt+F4", 0x6B00},  {"Alt+F5", 0x6C00},
    {"Alt+F6", 0x6D00},  {"Alt+F7", 0x6E00},  {"Alt+F8", 0x6F00},  {"Alt+F9", 0x7000},  {"Alt+F10", 0x7100},
}};

int HotKeyIndex(std::uint16_t code) {
    for (std::size_t i = 0; i < HotKeys.size(); ++i)
        if (HotKeys[i].Code == code)
            return static_cast<int>(i);
    return -1;
}

int HotKeyIndexOfName(std::string_view name) {
    for (std::size_t i = 0; i < HotKeys.size(); ++i)
        if (HotKeys[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

std::string_view HotKeyName(std::uint16_t code) {
    const int index = HotKeyIndex(code);
    // An unknown code gives an empty view; names refer to string literals, so the returned view
    // stays valid.
    return index < 0 ? std::string_view() : HotKeys[static_cast<std::size_t>(index)].Name;
}

} // namespace kelmo::menu
