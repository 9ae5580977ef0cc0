/*
 * Builds, for a pair of code page ids, two 128-entry tables over the bytes 0x80 to 0xFF, one for
 * each direction, and passes every string or byte through one of them. Bytes below 0x80 are never
 * changed. It also maps code page ids to and from their text names.
 */
#include "base/CodePages.h"

#include "base/Cp1250Text.h"
#include "base/PolishLetters.h"

namespace kelmo::base {

namespace {

bool HasLetters(int id) {
    return id >= cpMazovia && id <= cpIsoLatin2;
}

constexpr std::array<std::string_view, CodePageCount> TextNames{"ASCII", "Mazovia", "Latin2", "Windows1250",
                                                                "IsoLatin2"};

} // namespace

CodePageConversion::CodePageConversion(int source_, int target_) : source(source_), target(target_) {
    // Both tables start as the identity, so a byte that is no Polish letter in either page maps to
    // itself.
    for (std::size_t i = 0; i < forward.size(); ++i) {
        forward[i] = static_cast<unsigned char>(0x80 + i);
        backward[i] = static_cast<unsigned char>(0x80 + i);
    }
    // cpNone, cpDefault or any other id outside 1 to 4 leaves both tables as the identity.
    if (!HasLetters(source) || !HasLetters(target))
        return;
    for (std::size_t letter = 0; letter < PolishLetterCount; ++letter) {
        const std::uint8_t from = PolishLetterCode(letter, source);
        const std::uint8_t to = PolishLetterCode(letter, target);
        // Tables are indexed by the byte minus 0x80; backward records the reverse of each pair set
        // in forward.
        forward[from - 0x80u] = to;
        backward[to - 0x80u] = from;
    }
}

char CodePageConversion::Translate(char c, const Table& table) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 ? static_cast<char>(table[byte - 0x80u]) : c;
}

void CodePageConversion::Translate(std::string& text, const Table& table) {
    for (char& c : text)
        c = Translate(c, table);
}

std::string CodePageConversion::ToTarget(std::string_view text) const {
    std::string result(text);
    Translate(result, forward);
    return result;
}

void CodePageConversion::ToTargetInPlace(std::string& text) const {
    Translate(text, forward);
}

char CodePageConversion::ToTarget(char c) const {
    return Translate(c, forward);
}

std::string CodePageConversion::ToSource(std::string_view text) const {
    std::string result(text);
    Translate(result, backward);
    return result;
}

void CodePageConversion::ToSourceInPlace(std::string& text) const {
    Translate(text, backward);
}

char CodePageConversion::ToSource(char c) const {
    return Translate(c, backward);
}

std::string_view CodePageTextName(int id) {
    if (id < 0 || id >= CodePageCount)
        return {};
    return TextNames[static_cast<std::size_t>(id)];
}

int CodePageFromTextName(std::string_view name) {
    // Linear search with SameText, so "latin2" finds 2; an unknown name gives -1.
    for (std::size_t id = 0; id < TextNames.size(); ++id)
        if (SameText(TextNames[id], name))
            return static_cast<int>(id);
    return -1;
}

} // namespace kelmo::base
