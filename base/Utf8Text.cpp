/*
 * Converts Windows-1250 bytes to UTF-8 or UTF-16 and back through one 128-entry table for the high
 * half, while bytes below 80h pass through as themselves. Decoding indexes the table directly.
 * Encoding searches it linearly, so a code found there returns its byte, and anything else,
 * including a malformed UTF-8 sequence, becomes '?'.
 */
#include "base/Utf8Text.h"

#include <array>
#include <cstdint>

namespace kelmo::base {

namespace {

// Unicode of the bytes 80h to FFh in Windows-1250. The five bytes the code page leaves undefined map to the
// C1 controls of the same value, so that any byte string survives the round trip.
constexpr std::array<std::uint16_t, 128> HighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void AppendUtf8(std::string& out, std::uint32_t code) {
    // Codes never reach 10000h here: each is either a byte below 80h or a 16-bit table entry, so
    // three UTF-8 bytes at most are enough.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char FromUnicode(std::uint32_t code) {
    if (code < 0x80) {
        return static_cast<char>(code);
    }
    // This is a linear search over all 128 entries, and the matching index plus 80h is the byte.
    for (std::size_t i = 0; i < HighHalf.size(); ++i) {
        if (HighHalf[i] == code) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// Decodes one UTF-8 sequence at `pos`; returns 0xFFFFFFFF for a malformed one and moves past what it used.
std::uint32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    // The lead byte is used up even when it is invalid, so a stray continuation byte yields one
    // '?' and decoding moves on to the next byte.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = 0;
    std::uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
    } else {
        return 0xFFFFFFFF;
    }
    for (int i = 0; i < extra; ++i) {
        // A missing or wrong continuation byte is not used up. For C3h followed by 'A', C3h gives
        // FFFFFFFFh and 'A' is then read on its own, so the output is "?A".
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) {
            return 0xFFFFFFFF;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    return code;
}

} // namespace

std::string Cp1250ToUtf8(std::string_view text) {
    std::string out;
    // This leaves room for a quarter of the bytes to take a second UTF-8 byte; a longer result
    // only reallocates.
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, byte < 0x80 ? byte : HighHalf[byte - 0x80]);
    }
    return out;
}

// Exactly one unit is written for each byte, and no terminator follows.
void Cp1250ToUtf16(std::string_view text, char16_t* out) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = static_cast<char16_t>(byte < 0x80 ? byte : HighHalf[byte - 0x80]);
    }
}

std::string Utf8ToCp1250(std::string_view text) {
    std::string out;
    // Each UTF-8 sequence yields exactly one byte, so the output is never longer than the input.
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        out += FromUnicode(DecodeUtf8(text, pos));
    }
    return out;
}

} // namespace kelmo::base
