/*
 * Turns Qt key events into TKeyInput, which holds a Windows virtual-key code, a set-1 scan code
 * and modifier flags. KeyCodesFor looks the Qt key up in fixed tables. ScanCodeFromNative maps the
 * platform's native scan code to a set-1 code. KeyInputFrom takes the codes from the tables and
 * lets a nonzero physical scan code replace the table's scan code. It then sets the Shift, Ctrl
 * and Alt flags, with AltGr kept out of Ctrl and Alt.
 */
#include "terminal/session/QtKeyMap.h"

#include <array>
#include <span>

namespace kelmo::terminal {

namespace {
struct TKeyRow {
    int qtKey;
    int virtualKey;
    // The set-1 code without any extended-key prefix, so keypad and cursor keys share codes.
    std::uint8_t scanCode;
};

// Keys that are the same on the keypad and off it, or only exist off it (US layout, as the Polish
// programmer's layout is).
constexpr std::array<TKeyRow, 98> MainKeys = {{
    {Qt::Key_Escape, 0x1B, 0x01},
    {Qt::Key_1, '1', 0x02},
    {Qt::Key_2, '2', 0x03},
    {Qt::Key_3, '3', 0x04},
    {Qt::Key_4, '4', 0x05},
    {Qt::Key_5, '5', 0x06},
    {Qt::Key_6, '6', 0x07},
    {Qt::Key_7, '7', 0x08},
    {Qt::Key_8, '8', 0x09},
    {Qt::Key_9, '9', 0x0A},
    {Qt::Key_0, '0', 0x0B},
    {Qt::Key_Minus, 0xBD, 0x0C},
    {Qt::Key_Equal, 0xBB, 0x0D},
    {Qt::Key_Backspace, 0x08, 0x0E},
    {Qt::Key_Tab, 0x09, 0x0F},
    {Qt::Key_Backtab, 0x09, 0x0F},
    {Qt::Key_Q, 'Q', 0x10},
    {Qt::Key_W, 'W', 0x11},
    {Qt::Key_E, 'E', 0x12},
    {Qt::Key_R, 'R', 0x13},
    {Qt::Key_T, 'T', 0x14},
    {Qt::Key_Y, 'Y', 0x15},
    {Qt::Key_U, 'U', 0x16},
    {Qt::Key_I, 'I', 0x17},
    {Qt::Key_O, 'O', 0x18},
    {Qt::Key_P, 'P', 0x19},
    {Qt::Key_BracketLeft, 0xDB, 0x1A},
    {Qt::Key_BracketRight, 0xDD, 0x1B},
    {Qt::Key_Return, 0x0D, 0x1C},
    {Qt::Key_A, 'A', 0x1E},
    {Qt::Key_S, 'S', 0x1F},
    {Qt::Key_D, 'D', 0x20},
    {Qt::Key_F, 'F', 0x21},
    {Qt::Key_G, 'G', 0x22},
    {Qt::Key_H, 'H', 0x23},
    {Qt::Key_J, 'J', 0x24},
    {Qt::Key_K, 'K', 0x25},
    {Qt::Key_L, 'L', 0x26},
    {Qt::Key_Semicolon, 0xBA, 0x27},
    {Qt::Key_Apostrophe, 0xDE, 0x28},
    {Qt::Key_QuoteLeft, 0xC0, 0x29},
    {Qt::Key_Backslash, 0xDC, 0x2B},
    {Qt::Key_Z, 'Z', 0x2C},
    {Qt::Key_X, 'X', 0x2D},
    {Qt::Key_C, 'C', 0x2E},
    {Qt::Key_V, 'V', 0x2F},
    {Qt::Key_B, 'B', 0x30},
    {Qt::Key_N, 'N', 0x31},
    {Qt::Key_M, 'M', 0x32},
    {Qt::Key_Comma, 0xBC, 0x33},
    {Qt::Key_Period, 0xBE, 0x34},
    {Qt::Key_Slash, 0xBF, 0x35},
    {Qt::Key_Space, 0x20, 0x39},
    {Qt::Key_F1, 112, 0x3B},
    {Qt::Key_F2, 113, 0x3C},
    {Qt::Key_F3, 114, 0x3D},
    {Qt::Key_F4, 115, 0x3E},
    {Qt::Key_F5, 116, 0x3F},
    {Qt::Key_F6, 117, 0x40},
    {Qt::Key_F7, 118, 0x41},
    {Qt::Key_F8, 119, 0x42},
    {Qt::Key_F9, 120, 0x43},
    {Qt::Key_F10, 121, 0x44},
    {Qt::Key_F11, 122, 0x57},
    {Qt::Key_F12, 123, 0x58},
    {Qt::Key_Home, 0x24, 0x47},
    {Qt::Key_Up, 0x26, 0x48},
    {Qt::Key_PageUp, 0x21, 0x49},
    {Qt::Key_Left, 0x25, 0x4B},
    {Qt::Key_Clear, 0x0C, 0x4C},
    {Qt::Key_Right, 0x27, 0x4D},
    {Qt::Key_End, 0x23, 0x4F},
    {Qt::Key_Down, 0x28, 0x50},
    {Qt::Key_PageDown, 0x22, 0x51},
    {Qt::Key_Insert, 0x2D, 0x52},
    {Qt::Key_Delete, 0x2E, 0x53},
    {Qt::Key_Enter, 0x0D, 0x1C},
    // With Shift held Qt names the character, not the key; the station still gets the key's scan code.
    {Qt::Key_Exclam, '1', 0x02},
    {Qt::Key_At, '2', 0x03},
    {Qt::Key_NumberSign, '3', 0x04},
    {Qt::Key_Dollar, '4', 0x05},
    {Qt::Key_Percent, '5', 0x06},
    {Qt::Key_AsciiCircum, '6', 0x07},
    {Qt::Key_Ampersand, '7', 0x08},
    {Qt::Key_Asterisk, '8', 0x09},
    {Qt::Key_ParenLeft, '9', 0x0A},
    {Qt::Key_ParenRight, '0', 0x0B},
    {Qt::Key_Underscore, 0xBD, 0x0C},
    {Qt::Key_Plus, 0xBB, 0x0D},
    {Qt::Key_BraceLeft, 0xDB, 0x1A},
    {Qt::Key_BraceRight, 0xDD, 0x1B},
    {Qt::Key_Colon, 0xBA, 0x27},
    {Qt::Key_QuoteDbl, 0xDE, 0x28},
    {Qt::Key_AsciiTilde, 0xC0, 0x29},
    {Qt::Key_Bar, 0xDC, 0x2B},
    {Qt::Key_Less, 0xBC, 0x33},
    {Qt::Key_Greater, 0xBE, 0x34},
    {Qt::Key_Question, 0xBF, 0x35},
}};

// Keys whose keypad form is a different virtual key.
constexpr std::array<TKeyRow, 16> KeypadKeys = {{
    {Qt::Key_Asterisk, 106, 0x37},
    {Qt::Key_Plus, 107, 0x4E},
    {Qt::Key_Minus, 109, 0x4A},
    {Qt::Key_Slash, 111, 0x35},
    {Qt::Key_Period, 110, 0x53},
    {Qt::Key_Comma, 110, 0x53},
    {Qt::Key_0, 96, 0x52},
    {Qt::Key_1, 97, 0x4F},
    {Qt::Key_2, 98, 0x50},
    {Qt::Key_3, 99, 0x51},
    {Qt::Key_4, 100, 0x4B},
    {Qt::Key_5, 101, 0x4C},
    {Qt::Key_6, 102, 0x4D},
    {Qt::Key_7, 103, 0x47},
    {Qt::Key_8, 104, 0x48},
    {Qt::Key_9, 105, 0x49},
}};

#ifndef _WIN32
// evdev codes of the keys outside the block whose codes equal their set-1 scan codes (1 to 88).
struct TEvdevRow {
    std::uint16_t evdev;
    std::uint8_t scanCode;
};
// Maps evdev codes above the direct range to set-1 codes. Extended keys lose their prefix here, so
// Up (103) yields 0x48, the same code keypad 8 gives.
constexpr std::array<TEvdevRow, 18> EvdevExtendedKeys = {{
    {96, 0x1C},  // keypad Enter
    {97, 0x1D},  // right Ctrl
    {98, 0x35},  // keypad /
    {99, 0x37},  // Print Screen
    {100, 0x38}, // right Alt (AltGr)
    {102, 0x47}, // Home
    {103, 0x48}, // Up
    {104, 0x49}, // Page Up
    {105, 0x4B}, // Left
    {106, 0x4D}, // Right
    {107, 0x4F}, // End
    {108, 0x50}, // Down
    {109, 0x51}, // Page Down
    {110, 0x52}, // Insert
    {111, 0x53}, // Delete
    {125, 0x5B}, // left Windows key
    {126, 0x5C}, // right Windows key
    {127, 0x5D}, // menu key
}};
// X11 keycodes are evdev codes plus 8.
constexpr std::uint32_t X11KeycodeOffset = 8;
constexpr std::uint32_t LastDirectEvdev = 88; // F12
// These two lie in the direct range but are answered with 0.
constexpr std::uint32_t UnusedEvdev84 = 84;
constexpr std::uint32_t ZenkakuEvdev = 85;
#endif

// Linear search; within one table the first row with the Qt key wins.
const TKeyRow* Find(std::span<const TKeyRow> rows, int qtKey) {
    for (const TKeyRow& row : rows)
        if (row.qtKey == qtKey)
            return &row;
    return nullptr;
}
} // namespace

std::optional<TKeyCodes> KeyCodesFor(int qtKey, bool keypad) {
    // The keypad table is tried first, so keypad Plus gives 107/0x4E instead of MainKeys'
    // 0xBB/0x0D. A keypad key missing there, such as Key_Enter or Key_Home, falls back to
    // MainKeys.
    const TKeyRow* row = keypad ? Find(KeypadKeys, qtKey) : nullptr;
    if (row == nullptr)
        row = Find(MainKeys, qtKey);
    if (row == nullptr)
        return std::nullopt;
    return TKeyCodes{row->virtualKey, row->scanCode};
}

std::uint8_t ScanCodeFromNative(std::uint32_t nativeScanCode) {
#ifdef _WIN32
    // Only the low byte is kept, dropping the extended flag; a native 0x148 yields 0x48.
    return static_cast<std::uint8_t>(nativeScanCode & 0xFF);
#else
    // Values 0 to 8 name no key, and the test also keeps the unsigned subtraction below from
    // wrapping.
    if (nativeScanCode <= X11KeycodeOffset)
        return 0;
    const std::uint32_t evdev = nativeScanCode - X11KeycodeOffset;
    // For example, native 38 gives evdev 30 and scan code 0x1E.
    if (evdev <= LastDirectEvdev)
        return evdev == UnusedEvdev84 || evdev == ZenkakuEvdev ? 0 : static_cast<std::uint8_t>(evdev);
    for (const TEvdevRow& row : EvdevExtendedKeys)
        if (row.evdev == evdev)
            return row.scanCode;
    // An unknown code gives 0, which makes KeyInputFrom keep the table's scan code.
    return 0;
#endif
}

TKeyInput KeyInputFrom(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TKeyInput input;
    // Keys that are in no table keep virtualKey 0, which IsSpecialKey rejects.
    if (const auto codes = KeyCodesFor(event.key(), modifiers.testFlag(Qt::KeypadModifier))) {
        input.virtualKey = codes->virtualKey;
        input.scanCode = codes->scanCode;
    }
    // The physical code replaces the table's code only when nonzero.
    if (const std::uint8_t physical = ScanCodeFromNative(event.nativeScanCode()))
        input.scanCode = physical;
    // Ctrl+Alt counts as AltGr only while it types a printable character; otherwise it stays Ctrl
    // and Alt.
    const bool altGr = modifiers.testFlag(Qt::GroupSwitchModifier) ||
                       (modifiers.testFlag(Qt::AltModifier) && modifiers.testFlag(Qt::ControlModifier) &&
                        !event.text().isEmpty() && event.text().at(0).isPrint());
    input.shift = modifiers.testFlag(Qt::ShiftModifier);
    input.ctrl = modifiers.testFlag(Qt::ControlModifier) && !altGr;
    input.alt = modifiers.testFlag(Qt::AltModifier) && !altGr;
    // Any Alt that is not AltGr counts as the left Alt here; the physical Alt key is not checked.
    input.leftAlt = input.alt;
    return input;
}

} // namespace kelmo::terminal
