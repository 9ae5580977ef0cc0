#pragma once
// Qt key events in the terms the station's keyboard understands: the Windows virtual-key code and
// the PC scan code (set 1) of the key, and which Alt key is held.

#include "terminal/session/KeyTranslation.h"

#include <QKeyEvent>
#include <optional>

namespace kelmo::terminal {

struct TKeyCodes {
    int virtualKey = 0;
    std::uint8_t scanCode = 0;
};

// Nothing for keys the station has no scan code for (and for lone modifier keys).
std::optional<TKeyCodes> KeyCodesFor(int qtKey, bool keypad);

// The PC scan code (set 1) of the physical key a platform's native scan code names, 0 when it names none.
// Linux gives X11/evdev key codes (evdev + 8), Windows the set-1 code itself with an extended-key flag.
std::uint8_t ScanCodeFromNative(std::uint32_t nativeScanCode);

// The scan code comes from the physical key where the platform tells it, so that AltGr letters and other
// layouts send the key the station's keyboard would; the key-symbol table answers for the rest.
// AltGr arrives either as its own modifier or, on Windows, as Ctrl+Alt; it types characters and never
// counts as the left Alt key.
TKeyInput KeyInputFrom(const QKeyEvent& event);

} // namespace kelmo::terminal
