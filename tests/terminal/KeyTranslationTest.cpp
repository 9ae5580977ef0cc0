#include "terminal/session/KeyTranslation.h"
#include "terminal/protocol/TerminalCodePages.h"
#include "terminal/session/QtKeyMap.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace kelmo::terminal;

namespace {
struct KeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    bool sent;          // a keystroke word goes at key-down
    std::uint16_t word; // the word sent, or the scan word kept for the character
};

// Each key as Qt delivers it, through the scan-code table and the translation.
const KeyCase KeyCases[] = {
    {"Enter", Qt::Key_Return, Qt::NoModifier, true, 0x1C0D},
    {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, true, 0x1C0A},
    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true, 0x1C0D},
    {"Up", Qt::Key_Up, Qt::NoModifier, true, 0x4800},
    {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, true, 0x4838},
    {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, true, 0x7300},
    {"Alt+PgDn", Qt::Key_PageDown, Qt::AltModifier, true, 0xA100},
    {"Del", Qt::Key_Delete, Qt::NoModifier, true, 0x5300},
    {"F1", Qt::Key_F1, Qt::NoModifier, true, 0x3B00},
    {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true, 0x5D00},
    {"F11", Qt::Key_F11, Qt::NoModifier, true, 0x8500},
    {"Ctrl+F11", Qt::Key_F11, Qt::ControlModifier, true, 0x8900},
    {"F12", Qt::Key_F12, Qt::NoModifier, true, 0x8600},
    {"Alt+F12", Qt::Key_F12, Qt::AltModifier, true, 0x8C00},
    {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, true, 0x372A},
    {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, true, 0x4A2D},
    {"Ctrl+keypad +", Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier, true, 0x9000},
    {"keypad 5 without NumLock is not special", Qt::Key_Clear, Qt::KeypadModifier, false, 0x4C00},
    {"keypad / sends nothing", Qt::Key_Slash, Qt::KeypadModifier, false, 0x3500},
    {"left Alt+A", Qt::Key_A, Qt::AltModifier, true, 0x1E00},
    {"left Alt+1 is not sent", Qt::Key_1, Qt::AltModifier, false, 0x0200},
    {"left Alt+2", Qt::Key_2, Qt::AltModifier, true, 0x0300},
    {"letter a arrives as a character", Qt::Key_A, Qt::NoModifier, false, 0x1E00},
    {"Backspace arrives as a character", Qt::Key_Backspace, Qt::NoModifier, false, 0x0E00},
    {"Tab arrives as a character", Qt::Key_Tab, Qt::NoModifier, false, 0x0F00},
    {"AltGr+a arrives as a character", Qt::Key_A, Qt::GroupSwitchModifier, false, 0x1E00},
    {"Windows AltGr (Ctrl+Alt) with text", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, false, 0x1E00},
    {"lone Shift", Qt::Key_Shift, Qt::ShiftModifier, false, 0x0000},
    // Qt names the shifted character; the station still gets the scan code of the key that typed it.
    {"Shift+1 types ! with the scan code of 1", Qt::Key_Exclam, Qt::ShiftModifier, false, 0x0200},
    {"Shift+8 types * with the scan code of 8", Qt::Key_Asterisk, Qt::ShiftModifier, false, 0x0900},
    {"Shift+= types +", Qt::Key_Plus, Qt::ShiftModifier, false, 0x0D00},
    {"Shift+; types :", Qt::Key_Colon, Qt::ShiftModifier, false, 0x2700},
    {"Shift+/ types ?", Qt::Key_Question, Qt::ShiftModifier, false, 0x3500},
    {"left Alt+Shift+2", Qt::Key_At, Qt::AltModifier | Qt::ShiftModifier, true, 0x0300},
};
} // namespace

TEST(TranslateKey, QtKeysBecomeKeystrokeWords) {
    for (const KeyCase& c : KeyCases) {
        const bool altGrText = c.modifiers.testFlag(Qt::GroupSwitchModifier) ||
                               (c.modifiers.testFlag(Qt::AltModifier) && c.modifiers.testFlag(Qt::ControlModifier));
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, altGrText ? QStringLiteral("ą") : QString());
        std::uint16_t lastScanWord = 0xFFFF;
        EXPECT_EQ(TranslateKey(KeyInputFrom(event), lastScanWord), c.sent) << c.name;
        EXPECT_EQ(lastScanWord, c.word) << c.name;
    }
}

TEST(TranslateKey, SpecialKeysAreTheListedVirtualKeys) {
    for (int vk : {13, 33, 40, 41, 42, 45, 46, 106, 107, 109, 111, 112, 123})
        EXPECT_TRUE(IsSpecialKey(vk)) << vk;
    for (int vk : {8, 9, 27, 43, 44, 65, 110, 124, 128, 300, -1})
        EXPECT_FALSE(IsSpecialKey(vk)) << vk;
}

TEST(TranslateKey, AltGrLetterIsSentAsThePolishLetterInMazovia) {
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::GroupSwitchModifier, QStringLiteral("ą"));
    std::uint16_t lastScanWord = 0;
    ASSERT_FALSE(TranslateKey(KeyInputFrom(event), lastScanWord));
    kelmo::terminal::TerminalCodePages codePages;
    codePages.SetCodePages(kelmo::terminal::TerminalCodePages::tcpWindows1250,
                           kelmo::terminal::TerminalCodePages::tcpMazovia);
    const auto windows1250 = static_cast<unsigned char>(0xB9); // ą
    EXPECT_EQ(KeyPressWord(lastScanWord, codePages.ToTarget(windows1250)), 0x1E86);
}

TEST(TranslateKey, SpecialKeysAndAltCombinationsNeverTypeTheirCharacter) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        bool dropped;
    };
    const Case cases[] = {
        {"keypad / (no keystroke word either)", Qt::Key_Slash, Qt::KeypadModifier, "/", true},
        {"keypad *", Qt::Key_Asterisk, Qt::KeypadModifier, "*", true},
        {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", true},
        {"left Alt+1", Qt::Key_1, Qt::AltModifier, "1", true},
        {"main /", Qt::Key_Slash, Qt::NoModifier, "/", false},
        {"keypad 1 with NumLock", Qt::Key_1, Qt::KeypadModifier, "1", false},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", false},
        {"AltGr+a", Qt::Key_A, Qt::GroupSwitchModifier, "Ä", false},
        {"Windows AltGr (Ctrl+Alt) with text", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "Ä", false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, QString::fromUtf8(c.text));
        EXPECT_EQ(DropsCharacter(KeyInputFrom(event)), c.dropped) << c.name;
    }
}

#ifndef _WIN32
// Key events as the X11 and Wayland platforms deliver them: the native scan code is the X key code (evdev + 8),
// and the Qt key is whatever the layout made of it.
TEST(TranslateKey, ScanCodeComesFromThePhysicalKey) {
    struct Case {
        const char* name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeScanCode;
        const char* text;
        std::uint16_t word;
    };
    const Case cases[] = {
        {"Polish AltGr+a: the A key", 0x0104 /* Ą */, Qt::GroupSwitchModifier, 38, "ą", 0x1E00},
        {"Polish AltGr+z: the Z key", 0x017B /* Ż */, Qt::GroupSwitchModifier, 52, "ż", 0x2C00},
        {"German layout z is the US Y key", Qt::Key_Z, Qt::NoModifier, 29, "z", 0x1500},
        {"French layout a is the US Q key", Qt::Key_A, Qt::NoModifier, 24, "a", 0x1000},
        {"ISO key left of Z", Qt::Key_Less, Qt::NoModifier, 94, "<", 0x5600},
        {"Up, an extended key", Qt::Key_Up, Qt::NoModifier, 111, "", 0x4800},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 104, "\r", 0x1C0D},
        {"no native code: the table", Qt::Key_B, Qt::NoModifier, 0, "b", 0x3000},
        {"unknown native code: the table", Qt::Key_C, Qt::NoModifier, 250, "c", 0x2E00},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.nativeScanCode, 0, 0,
                              QString::fromUtf8(c.text));
        std::uint16_t lastScanWord = 0;
        TranslateKey(KeyInputFrom(event), lastScanWord);
        EXPECT_EQ(lastScanWord, c.word) << c.name;
    }
}
#endif

TEST(TerminalCodePagesTest, StartsAsIdentity) {
    TerminalCodePages pages;
    std::string all;
    for (int c = 0; c < 0x100; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(pages.ToTarget(all), all);
}

TEST(TerminalCodePagesTest, UsesItsOwnIds) {
    TerminalCodePages pages;
    pages.SetCodePages(TerminalCodePages::tcpMazovia, TerminalCodePages::tcpWindows1250);
    EXPECT_EQ(pages.ToTarget(std::string("Menu G\x92\xA2wne")), std::string("Menu G\xB3\xF3wne"));
    pages.SetCodePages(TerminalCodePages::tcpLatin2, TerminalCodePages::tcpWindows1250);
    unsigned char c = 0x8F;
    EXPECT_EQ(pages.ToTarget(c), 0xC6);
    char cell = '\xA8';
    pages.ToTarget(cell);
    EXPECT_EQ(cell, '\xCA');
}

TEST(TerminalCodePagesTest, UnknownIdGivesIdentity) {
    TerminalCodePages pages;
    pages.SetCodePages(3, TerminalCodePages::tcpWindows1250);
    EXPECT_EQ(pages.ToTarget(std::string("\x86\x8F")), "\x86\x8F");
}
