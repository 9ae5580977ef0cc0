/*
 * Parses one line of the module's download listing into a file row, a skipped folder line or the
 * end of the listing.
 */
#include "terminal/protocol/DirectoryListing.h"

#include "terminal/protocol/TextWords.h"

namespace kelmo::terminal {

namespace {
// Blanks and control characters around the line go, as the module pads its lines.
bool IsBlank(char c) {
    // The unsigned comparison keeps bytes from 0x80 up (Windows-1250 letters) from counting as
    // blank; tab, CR and LF do count.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Joined(const std::string& first, const std::string& second) {
    // When the second word is missing, the first is returned alone, with no trailing space.
    return second.empty() ? first : first + ' ' + second;
}
} // namespace

TListingLine ParseListingLine(std::string_view line) {
    const std::string_view trimmed = Trimmed(line);
    // A default-constructed line is of kind End.
    if (trimmed.empty())
        return {};
    // "<DIR>" anywhere in the line marks a folder, even inside a name.
    if (trimmed.find("<DIR>") != std::string_view::npos)
        return {TListingLineKind::Skipped, {}};
    TListingLine result{TListingLineKind::Row, {}};
    result.row.name = ExtractWord(1, trimmed, " ");
    result.row.size = ExtractWord(2, trimmed, " ");
    // Word 3 is not read.
    result.row.created = Joined(ExtractWord(4, trimmed, " "), ExtractWord(5, trimmed, " "));
    result.row.owner = Joined(ExtractWord(6, trimmed, " "), ExtractWord(7, trimmed, " "));
    return result;
}

} // namespace kelmo::terminal
