/*
 * Translates between an item's 16-bit command flags and the eight option boxes of the item page,
 * for one item and for a menu-wide view. Each entry of OptionBoxes names a flag bit and whether
 * the box reads it inverted. BoxesOfFlags and BoxesOfMasks turn flags into box states;
 * CommittedFlags and ChangeOfBoxes turn boxes back into bits. CommitItem and ApplyMenuWide write
 * them into a TDosMenuItem and report whether the menu changed. Code pages and hot keys are mapped
 * to and from list indexes.
 */
#include "editor/core/ItemOptions.h"

#include "menu/HotKeys.h"

namespace kelmo::editor {

using namespace kelmo::menu;

// The order must match the page's controls; true in the last field marks a box whose flag is a
// "no" bit, such as cfNoClrScr behind "Czyść ekran".
const std::array<OptionBox, OptionBoxCount> OptionBoxes = {{
    {"I_OWait", "Czekaj po wykonaniu", cfWait, false},
    {"I_OWAITERR", "Czekaj jeśli wystąpił błąd", cfWaitIfError, false},
    {"I_OEXIT", "Wykonaj i kończ pracę", cfLeave, false},
    {"I_OCLRSCR", "Czyść ekran", cfNoClrScr, true},
    {"I_OPROTSCR", "Nie pozwól pisać po ekranie", cfNoScr, false},
    {"I_OSAVER", "Blokuj klawiature i ekran", cfNoScrSav, true},
    {"I_OLOCAL", "Lokalne mapowania dysków i drukarek (ALC)", cfLocal, false},
    {"I_Audit", "Rejestruj wykonanie", cfNoAudit, true},
}};

namespace {

bool Checked(const OptionBox& box, bool bitSet) {
    // The inequality flips inverted boxes: for cfNoClrScr a set bit reads unchecked and a clear
    // bit reads checked.
    return bitSet != box.checkedWhenClear;
}

} // namespace

BoxStates BoxesOfFlags(std::uint16_t flags) {
    BoxStates states{};
    for (std::size_t i = 0; i < OptionBoxCount; ++i)
        states[i] = Checked(OptionBoxes[i], flags & OptionBoxes[i].bit) ? BoxState::Checked : BoxState::Unchecked;
    return states;
}

std::uint16_t CommittedFlags(std::uint16_t oldFlags, const BoxStates& boxes, bool hasHotKey) {
    // Only cfSpecial survives from the old flags; cfPDir is always set, and the box bits are
    // rebuilt from scratch.
    std::uint16_t flags = static_cast<std::uint16_t>((oldFlags & cfSpecial) | cfPDir);
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        const OptionBox& box = OptionBoxes[i];
        const bool bitSet = (boxes[i] == BoxState::Checked) != box.checkedWhenClear;
        if (bitSet)
            flags |= box.bit == cfNoScrSav ? static_cast<std::uint16_t>(cfNoScrSav | cfNoLock) : box.bit;
    }
    if (hasHotKey)
        flags |= cfButton;
    return flags;
}

bool FlagsChangeMenu(std::uint16_t oldFlags, std::uint16_t newFlags) {
    // cfHasCodePage only marks the code page byte in the file; the writer sets it from the code page.
    constexpr std::uint16_t ignored = cfPDir | cfCmd | cfHasCodePage;
    // Example: old 0 and new cfPDir are equal after masking, so gaining cfPDir alone is no change
    // of the menu.
    return (oldFlags & ~ignored) != (newFlags & ~ignored);
}

void SeenMasks::Add(std::uint16_t flags) {
    // Per item each box bit lands in set or in clear, so after several items a bit present in both
    // masks means they disagree.
    for (const OptionBox& box : OptionBoxes) {
        if (flags & box.bit)
            set |= box.bit;
        else
            clear |= box.bit;
    }
}

BoxStates BoxesOfMasks(const SeenMasks& seen) {
    BoxStates states{};
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        const OptionBox& box = OptionBoxes[i];
        // A bit seen both set and clear is Mixed; otherwise the set mask decides, and an inverted
        // box reads checked when its bit was never set.
        if ((seen.set & box.bit) && (seen.clear & box.bit))
            states[i] = BoxState::Mixed;
        else
            states[i] = Checked(box, seen.set & box.bit) ? BoxState::Checked : BoxState::Unchecked;
    }
    return states;
}

SeenMasks ChangeOfBoxes(const BoxStates& boxes) {
    SeenMasks change;
    for (std::size_t i = 0; i < OptionBoxCount; ++i) {
        // A mixed box goes into neither mask, so ApplyMenuWide keeps each item's own bit.
        if (boxes[i] == BoxState::Mixed)
            continue;
        const OptionBox& box = OptionBoxes[i];
        const bool bitSet = (boxes[i] == BoxState::Checked) != box.checkedWhenClear;
        (bitSet ? change.set : change.clear) |= box.bit;
    }
    return change;
}

bool ApplyMenuWide(TDosMenuItem& item, const MenuWideChange& change) {
    const TCommand before = item.Command;
    // Set bits are ORed in before clear bits are masked out; ChangeOfBoxes never puts one bit in
    // both.
    item.Command.Flags = static_cast<std::uint16_t>((item.Command.Flags | change.bits.set) & ~change.bits.clear);
    if (!change.workDir.empty()) {
        item.Command.SetWorkDir(change.workDir);
        // A given working directory also sets cfPDir.
        item.Command.Flags |= cfPDir;
    }
    if (change.codePage)
        item.Command.CodePage = *change.codePage;
    return FlagsChangeMenu(before.Flags, item.Command.Flags) || before.WorkDir() != item.Command.WorkDir() ||
           before.CodePage != item.Command.CodePage;
}

std::uint8_t CodePageOfListIndex(int index) {
    // Zero or a negative index gives cpDefault; any other index is stored as the code page value
    // itself.
    return index <= 0 ? static_cast<std::uint8_t>(cpDefault) : static_cast<std::uint8_t>(index);
}

int ListIndexOfCodePage(std::uint8_t codePage) {
    if (codePage == cpDefault)
        return 0;
    // Values 1 to CodePageListCount - 1 are their own index; any other value that is not cpDefault
    // gives -1.
    return codePage >= 1 && codePage < CodePageListCount ? codePage : -1;
}

int ShownHotKeyIndex(std::uint16_t code) {
    const int index = HotKeyIndex(code);
    // A code HotKeyIndex does not know shows as index 0.
    return index < 0 ? 0 : index;
}

std::string WithHotKeyPrefix(std::string_view title, std::string_view keyName) {
    std::string result = "@" + std::string(keyName) + "@";
    // A title counts as prefixed only with a second '@': "@F2@Edit" with key "F5" gives
    // "@F5@Edit", while "@Edit" gives "@F5@@Edit".
    if (title.size() > 1 && title.front() == '@') {
        const std::size_t second = title.find('@', 1);
        if (second != std::string_view::npos)
            return result + std::string(title.substr(second + 1));
    }
    return result + std::string(title);
}

bool CommitItem(TDosMenuItem& item, const ItemValues& values) {
    bool changed = false;
    // assign marks a change only when the field really differs, so committing unchanged values
    // answers false.
    auto assign = [&changed](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };
    assign(item.Title, values.title);
    if (item.Command.Text() != values.text) {
        item.Command.SetText(values.text);
        changed = true;
    }
    if (item.Command.WorkDir() != values.workDir) {
        item.Command.SetWorkDir(values.workDir);
        changed = true;
    }
    const std::uint16_t flags = CommittedFlags(item.Command.Flags, values.boxes, values.hotKeyIndex.has_value());
    // The flags are stored even when FlagsChangeMenu sees no change, so cfPDir and the other
    // ignored bits still follow CommittedFlags.
    if (FlagsChangeMenu(item.Command.Flags, flags))
        changed = true;
    item.Command.Flags = flags;
    if (values.hotKeyIndex) {
        // A nonzero stored code outside the hot key list stays while the user left the list
        // untouched, since the list can only show it as its first entry.
        const bool keepUnknown = !values.hotKeyChanged && HotKeyIndex(item.HotKey) < 0 && item.HotKey != 0;
        if (!keepUnknown) {
            const auto index = static_cast<std::size_t>(*values.hotKeyIndex);
            // An index past the end of the list falls back to the first key's code.
            assign(item.HotKey, index < HotKeys.size() ? HotKeys[index].Code : HotKeys[0].Code);
        }
    }
    // -1 leaves the stored code page as it is.
    if (values.codePageIndex >= 0)
        assign(item.Command.CodePage, CodePageOfListIndex(values.codePageIndex));
    return changed;
}

} // namespace kelmo::editor
