/*
 * Builds two constant tables at compile time: one maps each Windows 1250 byte to its upper-case
 * form, the other gives each upper-case byte a sort weight. UpperChar and SameText use only the
 * case table. CompareText upper-cases each byte, compares weights, and falls back to length when
 * one text is a prefix of the other.
 */
#include "base/Cp1250Text.h"

#include <array>
#include <cstdint>

namespace kelmo::base {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> table{};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>(i);
    // ASCII letters move down by 0x20; every byte not set below stays itself.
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
    for (const auto& pair : pairs)
        table[pair[0]] = pair[1];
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
    // Weights are looked up after upper-casing, so "a" and "A" weigh the same.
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
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

int CompareText(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        // The first differing weight decides; "B" against "A" gives 0x104 - 0x100 = 4.
        const int difference = Weight(a[i]) - Weight(b[i]);
        if (difference != 0)
            return difference;
    }
    if (a.size() == b.size())
        return 0;
    // When the texts are equal up to the shorter length, the shorter comes first, so "Ala"
    // precedes "Alan".
    return a.size() < b.size() ? -1 : 1;
}

} // namespace kelmo::base
