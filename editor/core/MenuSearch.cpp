/*
 * Folds the query and each field the same way and then looks for the folded query inside the
 * folded field. Upper-casing runs first, and the diacritics table runs second. MenuMatcher folds
 * the query once when it is built, and folds every field again on each call.
 */
#include "editor/core/MenuSearch.h"

#include "base/Cp1250Text.h"
#include "base/PolishLetters.h"
#include "menu/TDosMenu.h"

#include <array>

namespace kelmo::editor {

namespace {

// The base letter of each Polish letter, in the order of base::PolishLetters.
constexpr std::string_view BaseLetters = "acelnoszzACELNOSZZ";

const std::array<char, 256>& WithoutDiacritics() {
    // Built once on first use. It maps each byte to itself except the Windows-1250 code of each
    // Polish letter, which maps to the BaseLetters entry at the same index.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> map{};
        for (std::size_t c = 0; c < map.size(); ++c)
            map[c] = static_cast<char>(c);
        for (std::size_t letter = 0; letter < base::PolishLetterCount; ++letter)
            map[base::PolishLetterCode(letter, base::cpWindows1250)] = BaseLetters[letter];
        return map;
    }();
    return table;
}

} // namespace

std::string FoldForSearch(std::string_view text, const SearchQuery& query) {
    std::string folded = query.ignoreCase ? base::UpperCase(text) : std::string(text);
    if (query.ignoreDiacritics)
        for (char& c : folded)
            c = WithoutDiacritics()[static_cast<unsigned char>(c)];
    return folded;
}

MenuMatcher::MenuMatcher(const SearchQuery& searchQuery)
    : query(searchQuery), folded(FoldForSearch(searchQuery.text, searchQuery)) {}

bool MenuMatcher::Matches(std::string_view field) const {
    // Checked because an empty string would be found in every field; an empty query therefore
    // matches nothing.
    return !folded.empty() && FoldForSearch(field, query).find(folded) != std::string::npos;
}

bool MenuMatcher::Matches(const menu::TDosMenuItem& item) const {
    // Tries the title, command text, label and working directory in that order, and stops at the
    // first one that matches.
    return Matches(item.Title) || Matches(item.Command.Text()) || Matches(item.Label) ||
           Matches(item.Command.WorkDir());
}

bool MenuMatcher::Matches(const menu::TDosMenu& menu) const {
    return Matches(menu.Title);
}

} // namespace kelmo::editor
