/*
 * Builds a 128-entry table that maps high bytes from the source code page's Polish letters to the
 * target's; bytes below 0x80 pass through unchanged.
 */
#include "terminal/protocol/TerminalCodePages.h"

#include "base/PolishLetters.h"

namespace kelmo::terminal {

namespace {

// The terminal's ids 0 to 2 are the menu module's Mazovia, Latin2 and Windows 1250.
int LetterColumn(int terminalId) {
    // Terminal id 0 maps to letter column 1 and id 2 to column 3.
    return terminalId + 1;
}

bool Known(int terminalId) {
    return terminalId >= TerminalCodePages::tcpMazovia && terminalId <= TerminalCodePages::tcpWindows1250;
}

} // namespace

TerminalCodePages::TerminalCodePages() {
    SetCodePages(tcpWindows1250, tcpWindows1250);
}

void TerminalCodePages::SetCodePages(int newSource, int newTarget) {
    source = newSource;
    target = newTarget;
    // Resetting to the identity first means unknown ids, and every byte that is not a Polish
    // letter, map to themselves.
    for (std::size_t i = 0; i < forward.size(); ++i)
        forward[i] = static_cast<unsigned char>(0x80 + i);
    if (!Known(source) || !Known(target))
        return;
    // Equal source and target write each letter onto itself, so the table stays the identity.
    for (std::size_t letter = 0; letter < base::PolishLetterCount; ++letter)
        forward[base::PolishLetterCode(letter, LetterColumn(source)) - 0x80u] =
            base::PolishLetterCode(letter, LetterColumn(target));
}

unsigned char TerminalCodePages::ToTarget(unsigned char c) const {
    return c >= 0x80 ? forward[c - 0x80u] : c;
}

void TerminalCodePages::ToTarget(char& c) const {
    c = static_cast<char>(ToTarget(static_cast<unsigned char>(c)));
}

// Converts a copy byte by byte and leaves the input unchanged.
std::string TerminalCodePages::ToTarget(std::string_view text) const {
    std::string result(text);
    for (char& c : result)
        ToTarget(c);
    return result;
}

} // namespace kelmo::terminal
