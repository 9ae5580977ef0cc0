#pragma once
// Conversion of the 18 Polish letters between the DOS and Windows code pages. Only those letters are
// translated; every other byte passes unchanged. A conversion is a value: each reader or writer of
// DOS-side text holds the one it needs.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::base {

// Code page ids as stored in menu items and text menus.
enum CodePageId : std::uint8_t {
    cpNone = 0,
    cpMazovia = 1,
    cpLatin2 = 2,
    cpWindows1250 = 3,
    cpIsoLatin2 = 4,
    cpDefault = 255, // an item without a chosen code page
};

// Number of code page ids with a text name, 0 to 4.
inline constexpr int CodePageCount = 5;

// From the code page of the data read or written (source) to the program's one (target) and back.
// An id outside 1 to 4 on either side converts nothing.
class CodePageConversion {
public:
    // Mazovia on the DOS side, Windows 1250 in the program: the shell's files and the mail headers.
    CodePageConversion() : CodePageConversion(cpMazovia, cpWindows1250) {}
    CodePageConversion(int source, int target);

    int Source() const { return source; }
    int Target() const { return target; }

    // Source to target (reading DOS-side text).
    std::string ToTarget(std::string_view text) const;
    void ToTargetInPlace(std::string& text) const;
    char ToTarget(char c) const;
    // Target to source (writing DOS-side text).
    std::string ToSource(std::string_view text) const;
    void ToSourceInPlace(std::string& text) const;
    char ToSource(char c) const;

private:
    using Table = std::array<unsigned char, 128>;
    static void Translate(std::string& text, const Table& table);
    static char Translate(char c, const Table& table);

    int source;
    int target;
    Table forward{};
    Table backward{};
};

// Name of a code page in a text menu's "CP = " line ("ASCII", "Mazovia", "Latin2", "Windows1250",
// "IsoLatin2"); empty for an unknown id.
std::string_view CodePageTextName(int id);
// The id of a "CP = " name, compared without regard to case, or -1.
int CodePageFromTextName(std::string_view name);

} // namespace kelmo::base
