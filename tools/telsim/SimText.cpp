/*
 * Converts the simulator's UTF-8 texts through one glyph table to a station's DOS code page or to
 * Windows-1250, and moves Windows-1250 bytes of a station description to another code page.
 * EncodeText walks code points with NextCodePoint and looks up each non-ASCII one;
 * RecodeFromWindows1250 works byte by byte.
 */
#include "tools/telsim/SimText.h"

#include <array>

namespace kelmo::telsim {

namespace {
struct TGlyph {
    char32_t unicode;
    unsigned char mazovia, latin2, windows1250;
};

constexpr std::array<TGlyph, 29> Glyphs = {{
    {U'ą', 0x86, 0xA5, 0xB9}, {U'ć', 0x8D, 0x86, 0xE6}, {U'ę', 0x91, 0xA9, 0xEA}, {U'ł', 0x92, 0x88, 0xB3},
    {U'ń', 0xA4, 0xE4, 0xF1}, {U'ó', 0xA2, 0xA2, 0xF3}, {U'ś', 0x9E, 0x98, 0x9C}, {U'ż', 0xA7, 0xBE, 0xBF},
    {U'ź', 0xA6, 0xAB, 0x9F}, {U'Ą', 0x8F, 0xA4, 0xA5}, {U'Ć', 0x95, 0x8F, 0xC6}, {U'Ę', 0x90, 0xA8, 0xCA},
    {U'Ł', 0x9C, 0x9D, 0xA3}, {U'Ń', 0xA5, 0xE3, 0xD1}, {U'Ó', 0xA3, 0xE0, 0xD3}, {U'Ś', 0x98, 0x97, 0x8C},
    {U'Ż', 0xA1, 0xBD, 0xAF}, {U'Ź', 0xA0, 0x8D, 0x8F}, {U'╔', 0xC9, 0xC9, '+'},  {U'═', 0xCD, 0xCD, '='},
    {U'╗', 0xBB, 0xBB, '+'},  {U'║', 0xBA, 0xBA, '|'},  {U'╚', 0xC8, 0xC8, '+'},  {U'╝', 0xBC, 0xBC, '+'},
    {U'─', 0xC4, 0xC4, '-'},  {U'░', 0xB0, 0xB0, ' '},  {U'█', 0xDB, 0xDB, '#'},  {U'•', 0x07, 0x07, 0x95},
    {U'│', 0xB3, 0xB3, '|'},
}};

// Decodes the sequence starting at pos and leaves pos after it, the lead byte setting how many
// continuation bytes follow: for ł, bytes C5 82 give (0xC5 & 0x1F) << 6 | (0x82 & 0x3F) = 0x142.
// Reading stops at the end of text, so a cut sequence yields a partial value.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t value = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    ++pos;
    while (extra-- > 0 && pos < text.size())
        value = (value << 6) | (byte(pos++) & 0x3F);
    return value;
}
} // namespace

// Only the first 18 rows, the Polish letters, are scanned. The later rows give frame characters
// ASCII bytes such as '+' and '|' in the Windows-1250 column, so scanning them would turn a
// description's own punctuation into frame codes. With Windows-1250 as the target, every byte
// keeps its value.
std::string RecodeFromWindows1250(std::string_view bytes, TSimCodePage codePage) {
    std::string out(bytes);
    for (char& c : out)
        for (std::size_t i = 0; i < 18; ++i)
            if (static_cast<unsigned char>(c) == Glyphs[i].windows1250) {
                c = static_cast<char>(codePage == TSimCodePage::Mazovia  ? Glyphs[i].mazovia
                                      : codePage == TSimCodePage::Latin2 ? Glyphs[i].latin2
                                                                         : Glyphs[i].windows1250);
                // A letter's new code may be another letter's Windows-1250 code: each byte moves once.
                break;
            }
    return out;
}

std::string EncodeText(std::string_view utf8, TSimCodePage codePage) {
    std::string out;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, pos);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // A non-ASCII code point missing from the table becomes a single '?', so output is always
        // one byte per code point.
        char encoded = '?';
        for (const TGlyph& glyph : Glyphs)
            if (glyph.unicode == c)
                encoded = static_cast<char>(codePage == TSimCodePage::Mazovia  ? glyph.mazovia
                                            : codePage == TSimCodePage::Latin2 ? glyph.latin2
                                                                               : glyph.windows1250);
        out.push_back(encoded);
    }
    return out;
}

} // namespace kelmo::telsim
