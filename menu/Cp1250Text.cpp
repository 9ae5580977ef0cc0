/*
 * Case mapping, sorting and UTF-8 conversion for Windows 1250 text, each driven by a table built
 * at compile time. UpperTable maps every byte to its upper case, Weights gives the sort key of an
 * upper-case byte, and HighHalf gives the Unicode value of each byte from 0x80. CompareText looks
 * weights up through UpperTable, so like SameText it ignores case. The UTF-8 pair converts one
 * character at a time through HighHalf, and '?' stands for characters the code page lacks.
 */
#include "menu/Cp1250Text.h"

#include <array>
#include <cstdint>

namespace kelmo::menu {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    // Identity first, so digits, punctuation and bytes without a case partner map to themselves.
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    for (unsigned c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<unsigned char>(c - 0x20);
    // š ś ť ž ź, ł ą ş ľ ż
    constexpr std::array<std::array<unsigned char, 2>, 10> pairs{{{0x9A, 0x8A},
                                                                  {0x9C, 0x8C},
                                                                  {0x9D, 0x8D},
                                                                  {0x9E, 0x8E},
                                                                  {0x9F, 0x8F},
                                                                  {0xB3, 0xA3},
                                                                  {0xB9, 0xA5},
                                                                  {0xBA, 0xAA},
                                                                  {0xBE, 0xBC},
                                                                  {0xBF, 0xAF}}};
    // These pairs are not a fixed distance apart, so each one is set explicitly.
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
    // From 0xE0 to 0xFE the upper case is 0x20 lower, e.g. 0xE0 becomes 0xC0; 0xFF keeps itself.
    for (unsigned c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) // division sign
            table[c] = static_cast<unsigned char>(c - 0x20);
    return table;
}

constexpr std::array<unsigned char, 256> UpperTable = MakeUpperTable();

// Sort weights of upper-case bytes: the Polish letters right after their base letter, other letters of
// the code page after Z, everything else by its code.
constexpr std::array<std::uint16_t, 256> MakeWeights() {
    std::array<std::uint16_t, 256> weights{};
    for (unsigned i = 0; i < 256; ++i)
        weights[i] = static_cast<std::uint16_t>(i < 0x80 ? i : 0x400 + i);
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        weights[c] = static_cast<std::uint16_t>(0x100 + (c - 'A') * 4);
    // Ą Ć Ę Ł Ń Ó Ś Ź Ż
    constexpr std::array<std::array<unsigned, 3>, 9> polish{{{0xA5, 'A', 1},
                                                             {0xC6, 'C', 1},
                                                             {0xCA, 'E', 1},
                                                             {0xA3, 'L', 1},
                                                             {0xD1, 'N', 1},
                                                             {0xD3, 'O', 1},
                                                             {0x8C, 'S', 1},
                                                             {0x8F, 'Z', 1},
                                                             {0xAF, 'Z', 2}}};
    for (const auto& letter : polish)
        weights[letter[0]] = static_cast<std::uint16_t>(0x100 + (letter[1] - 'A') * 4 + letter[2]);
    return weights;
}

constexpr std::array<std::uint16_t, 256> Weights = MakeWeights();

unsigned char Byte(char c) {
    return static_cast<unsigned char>(c);
}

std::uint16_t Weight(char c) {
    // Upper-casing first makes both cases of a letter share one weight.
    return Weights[UpperTable[Byte(c)]];
}

} // namespace

char UpperChar(char c) {
    return static_cast<char>(UpperTable[Byte(c)]);
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = UpperChar(c);
    return result;
}

bool SameText(std::string_view a, std::string_view b) {
    // Texts of different length never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

// Returns the weight difference at the first differing position, so only the sign carries meaning;
// when one text is a prefix of the other, the shorter sorts first, e.g. "AB" against "ABC" gives
// -1.
int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int difference = Weight(a[i]) - Weight(b[i]);
        if (difference != 0)
            return difference;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace kelmo::menu

namespace kelmo::menu {

namespace {

// Unicode of the bytes 80h to FFh; 0 for the unassigned ones.
constexpr std::array<char16_t, 128> HighHalf{
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0,      0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes decode as U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // A byte below 0x80 is returned as it is, with one byte consumed.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t value = 0;
    // The high bits of the lead byte give the number of continuation bytes and how many bits the
    // lead byte itself contributes.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07u;
    } else {
        // A continuation byte or any other byte that cannot start a sequence decodes as U+FFFD
        // after one byte is consumed.
        return 0xFFFD;
    }
    for (int k = 0; k < extra; ++k) {
        // A truncated sequence or a non-continuation byte ends decoding with U+FFFD; the offending
        // byte is not consumed, so the next call starts at it.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        // Each continuation byte adds six bits, e.g. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
    }
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Writes at most three bytes, which is enough for every char16_t value Utf8FromCp1250 passes.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string Cp1250FromUtf8(std::string_view utf8) {
    std::string result;
    // The output never has more bytes than the input, because each code point becomes one byte.
    result.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c < 0x80) {
            result += static_cast<char>(c);
            continue;
        }
        char byte = '?';
        // A code point that is not in the table, including U+FFFD from malformed input, stays '?'.
        for (std::size_t k = 0; k < HighHalf.size(); ++k)
            if (HighHalf[k] != 0 && HighHalf[k] == c)
                byte = static_cast<char>(0x80 + k);
        result += byte;
    }
    return result;
}

std::string Utf8FromCp1250(std::string_view text) {
    std::string result;
    // Each high-half byte takes two or three UTF-8 bytes, so this reserve is only a first guess.
    result.reserve(text.size() * 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
            continue;
        }
        const char16_t unicode = HighHalf[byte - 0x80u];
        // Unassigned bytes come out as U+FFFD, which is the three bytes EF BF BD.
        AppendUtf8(result, unicode != 0 ? unicode : 0xFFFD);
    }
    return result;
}

} // namespace kelmo::menu
