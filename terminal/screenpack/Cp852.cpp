/*
 * Builds a 256-entry table from code page 852 bytes to UTF-16 units, once and on first use, and
 * converts byte strings to UTF-8 through it and back. Cp852Table fills the table under
 * std::call_once. Control bytes and 7F come from fixed symbols and the rest from iconv, or from
 * plain ASCII and '?' when iconv cannot be opened. Cp852FromUtf8 builds its reverse table from
 * this one on its own first call.
 */
#include "terminal/screenpack/Cp852.h"

#include <mutex>

#include <iconv.h>

namespace kelmo::screenpack {

namespace {

// What a PC's text mode shows for the control bytes 01-1F; iconv maps them to control characters.
constexpr char16_t kControlGlyphs[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
constexpr char16_t kGlyph7F = u'\u2302';

char16_t FromIconv(iconv_t cd, unsigned byte) {
    char in = static_cast<char>(byte);
    char out[4] = {};
    char* inPtr = &in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // Resets the converter's shift state, so each byte is converted alone with nothing carried
    // over from the previous call.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One UTF-16LE unit fills two of the four output bytes, so outLeft must be 2. A failed
    // conversion, an empty result or a surrogate pair gives '?'.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 2)
        return u'?';
    // The first output byte is the low half of the unit.
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
}

} // namespace

const std::array<char16_t, 256>& Cp852Table() {
    static std::array<char16_t, 256> table{};
    // Concurrent first calls wait for the single fill, and the table is only read after it.
    static std::once_flag once;
    std::call_once(once, [] {
        iconv_t cd = iconv_open("UTF-16LE", "CP852");
        // iconv_open reports failure as (iconv_t)-1, not as null.
        const bool haveIconv = cd != reinterpret_cast<iconv_t>(-1);
        for (unsigned b = 0; b < 256; ++b) {
            if (b < 32)
                table[b] = kControlGlyphs[b];
            else if (b == 0x7F)
                table[b] = kGlyph7F;
            else if (haveIconv)
                table[b] = FromIconv(cd, b);
            else
                table[b] = b < 128 ? static_cast<char16_t>(b) : u'?';
        }
        if (haveIconv)
            iconv_close(cd);
    });
    return table;
}

void AppendUtf8(std::string& out, char16_t unit) {
    const unsigned u = unit;
    // Only one- to three-byte forms are needed, because a unit that is not a surrogate is below
    // 0x10000. For example, U+2302 gives E2 8C 82.
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

std::string Cp852ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        AppendUtf8(out, Cp852ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

} // namespace kelmo::screenpack

namespace kelmo::screenpack {

namespace {

// Decodes one UTF-8 sequence at pos; malformed bytes come out as U+FFFD, one byte each.
char32_t NextCodePoint(std::string_view utf8, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80)
        return lead;
    // A lead byte F0-FF expects three continuation bytes, E0-EF two and C0-DF one. A stray
    // continuation byte or a sequence cut off by the end yields U+FFFD after consuming only the
    // lead.
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || pos + static_cast<std::size_t>(extra) > utf8.size())
        return 0xFFFD;
    // 0x3F >> extra keeps the payload bits of the lead byte: 5 for a two-byte sequence, 4 for
    // three bytes and 3 for four.
    char32_t cp = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(utf8[pos]);
        // pos stays on the bad byte, so it is decoded again as the start of the next sequence.
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
        ++pos;
    }
    return cp;
}

} // namespace

std::string Cp852FromUtf8(std::string_view utf8) {
    // There is one entry for each value below 0x10000, and any value no byte maps to stays '?'.
    static const std::array<std::uint8_t, 65536> reverse = [] {
        std::array<std::uint8_t, 65536> r{};
        r.fill('?');
        const auto& table = Cp852Table();
        // The symbols shown for control bytes come first, so that a character code page 852 also has at a
        // printable position (such as the section sign) maps there.
        auto add = [&](unsigned b) { r[table[b]] = static_cast<std::uint8_t>(b); };
        for (unsigned b = 1; b < 0x20; ++b)
            add(b);
        add(0x7F);
        for (unsigned b = 0x20; b < 0x100; ++b)
            if (b != 0x7F)
                add(b);
        return r;
    }();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // Code points from four-byte sequences lie beyond the table and become '?'.
        out.push_back(static_cast<char>(cp < 0x10000 ? reverse[cp] : '?'));
    }
    return out;
}

} // namespace kelmo::screenpack
