/*
 * Splits text into delimiter-separated words and turns a station entry's hex address into the
 * ten-byte IPX address.
 */
#include "terminal/protocol/TextWords.h"

#include <cctype>

namespace kelmo::terminal {

// Words are numbered from 1; runs of delimiters count as one and leading ones are skipped, so
// empty fields vanish: word 2 of ",,a,,b" is "b". An n of 0 or less, or beyond the last word,
// gives an empty string.
std::string ExtractWord(int n, std::string_view text, std::string_view delimiters) {
    const auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string_view::npos; };
    std::size_t pos = 0;
    for (int word = 1; pos < text.size(); ++word) {
        while (pos < text.size() && isDelimiter(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        const std::size_t start = pos;
        while (pos < text.size() && !isDelimiter(text[pos]))
            ++pos;
        if (word == n)
            return std::string(text.substr(start, pos - start));
    }
    return {};
}

namespace {
// Any character that is not a hex digit reads as 0.
std::uint8_t NibbleValue(char c) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper >= '0' && upper <= '9')
        return static_cast<std::uint8_t>(upper - '0');
    if (upper >= 'A' && upper <= 'F')
        return static_cast<std::uint8_t>(upper - 'A' + 10);
    return 0;
}

// Left-pads with zeros to the width and uppercases; a text that is already longer keeps its
// length.
std::string PadHex(std::string digits, std::size_t width) {
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    for (char& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits;
}
} // namespace

void HexToBytes(std::string_view digits, std::span<std::uint8_t> destination) {
    // Digits past the destination are ignored, and an odd final digit fills only a high nibble:
    // "ABC" into two bytes gives AB C0.
    for (std::size_t i = 0; i < digits.size() && i / 2 < destination.size(); ++i) {
        const std::uint8_t value = NibbleValue(digits[i]);
        std::uint8_t& byte = destination[i / 2];
        if (i % 2 == 0)
            byte = static_cast<std::uint8_t>(value * 16);
        else
            byte = static_cast<std::uint8_t>((byte & 0xF0) | value);
    }
}

TStationAddress StationAddressFromEntry(std::string_view entry) {
    TStationAddress address{};
    // The second comma field holds the address as network:node.
    const std::string addressPart = ExtractWord(2, entry, ",");
    // A longer text than the field would spill into the next field; only the field's width is used.
    HexToBytes(PadHex(ExtractWord(1, addressPart, ":"), 8), std::span(address).first(4));
    HexToBytes(PadHex(ExtractWord(2, addressPart, ":"), 12), std::span(address).subspan(4, 6));
    return address;
}

} // namespace kelmo::terminal
