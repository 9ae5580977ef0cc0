#pragma once
// The rules of the item properties page that concern the model, without widgets: which flag bit each
// option box shows, how a single item's values are committed, the mixed states of a menu-wide view and
// the hot key prefix of a title.

#include "menu/TDosMenuItem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelmo::editor {

// One option box of the item page: the flag it shows and whether it is checked when the flag is clear.
struct OptionBox {
    const char* name;    // the control's name
    const char* caption; // UTF-8
    std::uint16_t bit;
    bool checkedWhenClear;
};

inline constexpr std::size_t OptionBoxCount = 8;
// In the order of the page: I_OWait, I_OWAITERR, I_OEXIT, I_OCLRSCR, I_OPROTSCR, I_OSAVER, I_OLOCAL, I_Audit.
extern const std::array<OptionBox, OptionBoxCount> OptionBoxes;

enum class BoxState { Unchecked, Checked, Mixed };
using BoxStates = std::array<BoxState, OptionBoxCount>;

// The boxes as one item's flags show them (never mixed).
BoxStates BoxesOfFlags(std::uint16_t flags);

// The flags a committed item gets: cfSpecial is kept, cfPDir set, each box sets or clears its bit (the
// keyboard-and-screen box both cfNoScrSav and cfNoLock), cfButton when the item has a hot key; every other
// bit is dropped. A mixed box counts as unchecked.
std::uint16_t CommittedFlags(std::uint16_t oldFlags, const BoxStates& boxes, bool hasHotKey);
// Whether a flag change is a change of the menu (cfPDir, cfCmd and cfHasCodePage do not count).
bool FlagsChangeMenu(std::uint16_t oldFlags, std::uint16_t newFlags);

// The bits seen set and seen clear among the items of a menu-wide view.
struct SeenMasks {
    std::uint16_t set = 0;
    std::uint16_t clear = 0;
    void Add(std::uint16_t flags);
    bool operator==(const SeenMasks&) const = default;
};
// The boxes of a menu-wide view: mixed when the items disagree.
BoxStates BoxesOfMasks(const SeenMasks& seen);
// The bits that menu-wide boxes set and clear (a mixed box neither; the keyboard-and-screen box only
// cfNoScrSav), in the form of SeenMasks.
SeenMasks ChangeOfBoxes(const BoxStates& boxes);

// What a menu-wide commit writes into each item: the change of bits, and the working directory and code
// page when they were given.
struct MenuWideChange {
    SeenMasks bits;
    std::string workDir; // empty: left as it is
    std::optional<std::uint8_t> codePage;
};
// Answers whether the item changed (a working directory or code page counts as much as an option).
bool ApplyMenuWide(menu::TDosMenuItem& item, const MenuWideChange& change);

// Code pages of the page's list: "Default", "Mazovia", "Latin2", "Windows", "Iso Latin2".
inline constexpr int CodePageListCount = 5;
std::uint8_t CodePageOfListIndex(int index);
// -1 for a stored value the list does not offer.
int ListIndexOfCodePage(std::uint8_t codePage);

// The list index a stored hot key shows; an unknown one shows as F1.
int ShownHotKeyIndex(std::uint16_t code);
// The title with the hot key name in front: a leading "@name@" is replaced, any other title keeps all
// of its text behind the new "@name@".
std::string WithHotKeyPrefix(std::string_view title, std::string_view keyName);

// The values a single-item commit writes; answers whether the menu changed (exact comparison).
struct ItemValues {
    std::string title;
    std::string text;
    std::string workDir;
    BoxStates boxes{};
    std::optional<int> hotKeyIndex; // shown and chosen; nullopt: the item has no hot key
    bool hotKeyChanged = true;      // false: a stored code outside the list is kept
    int codePageIndex = 0;          // -1: no selection, the stored code page stays
};
bool CommitItem(menu::TDosMenuItem& item, const ItemValues& values);

} // namespace kelmo::editor
