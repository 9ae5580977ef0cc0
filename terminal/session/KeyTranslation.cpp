/*
 * Decides for each key-down whether a BIOS keystroke word is sent at once and computes it into
 * lastScanWord. Otherwise the key is left to arrive later as a typed character. For special keys
 * TranslateKey finds the row in ExtendedKeys by scan code and picks one of four modifier columns;
 * Alt combinations take a separate path. DropsCharacter uses the same tests to suppress the typed
 * character. KeyPressWord then joins the scan code remembered in lastScanWord with that character.
 */
#include "terminal/session/KeyTranslation.h"

namespace kelmo::terminal {

const std::array<TExtendedKey, 30> ExtendedKeys = {{
    {0x3B00, 0x5400, 0x5E00, 0x6800}, // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900}, // F2
    {0x3D00, 0x5600, 0x6000, 0x6A00}, // F3
    {0x3E00, 0x5700, 0x6100, 0x6B00}, // F4
    {0x3F00, 0x5800, 0x6200, 0x6C00}, // F5
    {0x4000, 0x5900, 0x6300, 0x6D00}, // F6
    {0x4100, 0x5A00, 0x6400, 0x6E00}, // F7
    {0x4200, 0x5B00, 0x6500, 0x6F00}, // F8
    {0x4300, 0x5C00, 0x6600, 0x7000}, // F9
    {0x4400, 0x5D00, 0x6700, 0x7100}, // F10
    {0x8500, 0x8700, 0x8900, 0x8B00}, // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00}, // F12
    {0x4800, 0x4838, 0x8D00, 0x9800}, // Up
    {0x5000, 0x5032, 0x9100, 0xA000}, // Down
    {0x4B00, 0x4B34, 0x7300, 0x9B00}, // Left
    {0x4D00, 0x4D36, 0x7400, 0x9D00}, // Right
    {0x4700, 0x4737, 0x7700, 0x9700}, // Home
    {0x4F00, 0x4F31, 0x7500, 0x9F00}, // End
    {0x4900, 0x4939, 0x8400, 0x9900}, // PgUp
    {0x5100, 0x5133, 0x7600, 0xA100}, // PgDn
    {0x5200, 0x5230, 0x9200, 0xA200}, // Ins
    {0x5300, 0x532E, 0x9300, 0xA300}, // Del
    {0x4C00, 0x4C35, 0x8F00, 0x9C00}, // keypad 5
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00}, // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500}, // Tab
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}, // Enter
    {0x011B, 0x011B, 0x011B, 0x0100}, // Esc
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}, // keypad -
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00}, // keypad +
    {0x372A, 0x372A, 0x372A, 0x3700}, // keypad *
}};

namespace {
constexpr int VkF11 = 122;
constexpr int VkF12 = 123;
constexpr int VkDigitOne = 0x31;

// Only the high bytes are compared and the first match wins, so a word such as 0x4838 still finds
// the Up row.
const TExtendedKey* FindExtendedKey(std::uint16_t scanWord) {
    for (const TExtendedKey& row : ExtendedKeys)
        if ((row.normal >> 8) == (scanWord >> 8))
            return &row;
    return nullptr;
}

// Alt wins over Shift and Shift over Ctrl; Shift+Ctrl+Up therefore yields 0x4838, the Shift
// column.
std::uint16_t ColumnFor(const TExtendedKey& row, const TKeyInput& key) {
    if (key.alt)
        return row.alt;
    if (key.shift)
        return row.shift;
    if (key.ctrl)
        return row.ctrl;
    return row.normal;
}
} // namespace

bool IsSpecialKey(int virtualKey) {
    if (virtualKey < 8 || virtualKey > 127)
        return false;
    // Windows codes: Enter, 33 to 42, Insert, Delete, keypad * + - / (106, 107, 109, 111) and F1
    // to F12 (112 to 123).
    return virtualKey == 13 || (virtualKey >= 33 && virtualKey <= 42) || virtualKey == 45 || virtualKey == 46 ||
           virtualKey == 106 || virtualKey == 107 || virtualKey == 109 || virtualKey == 111 ||
           (virtualKey >= 112 && virtualKey <= 123);
}

bool TranslateKey(const TKeyInput& key, std::uint16_t& lastScanWord) {
    // The low byte starts at 0, so an Alt word carries no character.
    lastScanWord = static_cast<std::uint16_t>(key.scanCode << 8);
    if (IsSpecialKey(key.virtualKey)) {
        // F11 and F12 are looked up by 0x8500 and 0x8600, the Normal column of their rows, not by
        // their set-1 codes 0x57 and 0x58.
        if (key.virtualKey == VkF11)
            lastScanWord = 0x8500;
        else if (key.virtualKey == VkF12)
            lastScanWord = 0x8600;
        // A key without a scan code must not match a row by its empty high byte.
        const TExtendedKey* row = lastScanWord != 0 ? FindExtendedKey(lastScanWord) : nullptr;
        if (row == nullptr)
            return false;
        lastScanWord = ColumnFor(*row, key);
        return true;
    }
    // Left Alt with a virtual key above '1' is sent as the bare scan word; for example, Alt+2 with
    // scan code 3 sends 0x0300. Alt+1 and right Alt send nothing.
    if (key.alt)
        return key.virtualKey > VkDigitOne && key.leftAlt;
    return false;
}

bool DropsCharacter(const TKeyInput& key) {
    return IsSpecialKey(key.virtualKey) || key.alt;
}

// For example, lastScanWord 0x1E00 and character 0x61 give 0x1E61; the low byte of lastScanWord is
// discarded.
std::uint16_t KeyPressWord(std::uint16_t lastScanWord, std::uint8_t character) {
    return static_cast<std::uint16_t>((lastScanWord & 0xFF00) | character);
}

} // namespace kelmo::terminal
