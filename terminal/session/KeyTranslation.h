#pragma once
// Turning operator key strokes into the BIOS keystroke words the station's keyboard buffer takes:
// high byte the PC scan code (set 1), low byte the character (0 for keys without one).

#include <array>
#include <cstdint>

namespace kelmo::terminal {

struct TExtendedKey {
    std::uint16_t normal, shift, ctrl, alt;
};

// Looked up by the high byte of the Normal column.
extern const std::array<TExtendedKey, 30> ExtendedKeys;

// Windows virtual-key codes answered from ExtendedKeys at key-down.
bool IsSpecialKey(int virtualKey);

// One key-down, described as the station's keyboard would see it.
struct TKeyInput {
    int virtualKey = 0;        // Windows virtual-key code
    std::uint8_t scanCode = 0; // PC scan code set 1, 0 when the key has none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;     // any Alt key held
    bool leftAlt = false; // the left Alt key; the right one (AltGr) types Polish letters
};

// Sets lastScanWord and tells whether a keystroke word (then lastScanWord) is to be sent now.
// A key that yields false arrives, if at all, as a character (KeyPressWord).
bool TranslateKey(const TKeyInput& key, std::uint16_t& lastScanWord);

// Whether the character a key-down types is dropped instead of sent: a special key is answered from
// ExtendedKeys or not at all (keypad /), and Alt combinations never type, so they cannot open the menu.
bool DropsCharacter(const TKeyInput& key);

// The word sent for a typed character already in the station's code page.
std::uint16_t KeyPressWord(std::uint16_t lastScanWord, std::uint8_t character);

} // namespace kelmo::terminal
