#pragma once
// Finding text in a menu ("Znaj&dź"): an item answers when its title, command, right label or working
// directory holds the text, a menu when its title does. Case and the Polish letters' diacritics may be
// ignored. Text is Windows 1250, as the model holds it.

#include <string>
#include <string_view>

namespace kelmo::menu {
class TDosMenu;
class TDosMenuItem;
} // namespace kelmo::menu

namespace kelmo::editor {

struct SearchQuery {
    std::string text;
    bool ignoreCase = true;
    bool ignoreDiacritics = false;
};

// The form in which the query compares text: upper case when case is ignored, each Polish letter as its
// base letter when diacritics are ignored.
std::string FoldForSearch(std::string_view text, const SearchQuery& query);

class MenuMatcher {
public:
    explicit MenuMatcher(const SearchQuery& query);

    bool Matches(std::string_view field) const;
    bool Matches(const menu::TDosMenuItem& item) const;
    bool Matches(const menu::TDosMenu& menu) const;
    // An empty query answers nothing.
    bool Empty() const { return folded.empty(); }

private:
    SearchQuery query;
    std::string folded;
};

} // namespace kelmo::editor
