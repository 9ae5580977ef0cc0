/*
 * Converts the high-half bytes of text between a source and a target code page through two
 * 128-entry tables, kept in one process state that is built on first use. SetCodePages stores the
 * ids and rebuilds both tables. ToTarget reads through the forward table and ToSource through the
 * backward one, so a change of code pages takes effect on the next call. ScopedCodePages saves the
 * ids and re-applies them when it is destroyed, which rebuilds the tables again.
 */
#include "menu/CodePages.h"

#include "menu/Cp1250Text.h"
#include "menu/PolishLetters.h"

#include <array>

namespace kelmo::menu {

namespace {

// Tables are indexed by byte - 0x80, so entry 0 covers 0x80 and entry 127 covers 0xFF; the default
// ids are the same pair SetDefaultCodePages sets.
struct ConversionState {
    int source = cpMazovia;
    int target = cpWindows1250;
    std::array<unsigned char, 128> forward{};
    std::array<unsigned char, 128> backward{};
};

bool HasLetters(int id) {
    return id >= cpMazovia && id <= cpIsoLatin2;
}

void Rebuild(ConversionState& state) {
    // Starts from identity, e.g. forward[5] = 0x85, so every byte that is not a Polish letter
    // passes unchanged.
    for (std::size_t i = 0; i < 128; ++i) {
        state.forward[i] = static_cast<unsigned char>(0x80 + i);
        state.backward[i] = static_cast<unsigned char>(0x80 + i);
    }
    // With an id outside 1..4 on either side, such as cpNone or cpDefault, both tables stay
    // identity.
    if (!HasLetters(state.source) || !HasLetters(state.target))
        return;
    for (std::size_t letter = 0; letter < PolishLetterCount; ++letter) {
        const std::uint8_t from = PolishLetterCode(letter, state.source);
        const std::uint8_t to = PolishLetterCode(letter, state.target);
        // For the letter bytes the two tables are each other's inverse: a letter at source byte S
        // and target byte T gives forward[S - 0x80] = T and backward[T - 0x80] = S.
        state.forward[from - 0x80u] = to;
        state.backward[to - 0x80u] = from;
    }
}

ConversionState MakeStartState() {
    ConversionState state;
    Rebuild(state);
    return state;
}

ConversionState& State() {
    // Built on first use, so conversion works before any SetCodePages call.
    static ConversionState state = MakeStartState();
    return state;
}

void Translate(char& c, const std::array<unsigned char, 128>& table) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 are never changed.
    if (byte >= 0x80)
        c = static_cast<char>(table[byte - 0x80u]);
}

std::string TranslateText(std::string_view text, const std::array<unsigned char, 128>& table) {
    std::string result(text);
    for (char& c : result)
        Translate(c, table);
    return result;
}

// Indexed by code page id, so position 0 holds the name of cpNone.
constexpr std::array<std::string_view, CodePageCount> TextNames{"ASCII", "Mazovia", "Latin2", "Windows1250",
                                                                "IsoLatin2"};

} // namespace

void SetCodePages(int source, int target) {
    ConversionState& state = State();
    state.source = source;
    state.target = target;
    Rebuild(state);
}

void SetDefaultCodePages() {
    SetCodePages(cpMazovia, cpWindows1250);
}

int SourceCodePage() {
    return State().source;
}
int TargetCodePage() {
    return State().target;
}

std::string ToTarget(std::string_view text) {
    return TranslateText(text, State().forward);
}
std::string ToSource(std::string_view text) {
    return TranslateText(text, State().backward);
}
void ToTargetInPlace(std::string& text) {
    const auto& table = State().forward;
    for (char& c : text)
        Translate(c, table);
}
void ToTarget(char& c) {
    Translate(c, State().forward);
}
void ToSource(char& c) {
    Translate(c, State().backward);
}

std::string_view CodePageTextName(int id) {
    // Negative ids and cpDefault (255) give an empty view.
    if (id < 0 || id >= CodePageCount)
        return {};
    return TextNames[static_cast<std::size_t>(id)];
}

int CodePageFromTextName(std::string_view name) {
    // Compared with SameText, so "mazovia" gives 1; an unknown name gives -1.
    for (std::size_t id = 0; id < TextNames.size(); ++id)
        if (SameText(TextNames[id], name))
            return static_cast<int>(id);
    return -1;
}

// Only the ids are saved; the destructor rebuilds the tables from them through SetCodePages.
ScopedCodePages::ScopedCodePages() : savedSource(SourceCodePage()), savedTarget(TargetCodePage()) {}
ScopedCodePages::~ScopedCodePages() {
    SetCodePages(savedSource, savedTarget);
}

} // namespace kelmo::menu
