#pragma once
// Station screen bytes (code page 852) to Unicode, for drawing and for text dumps. The table comes from iconv
// "CP852"; bytes 00-1F and 7F show the symbols a PC's text mode draws for them, byte 00 a blank.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::screenpack {

const std::array<char16_t, 256>& Cp852Table();
inline char16_t Cp852ToUnicode(std::uint8_t byte) {
    return Cp852Table()[byte];
}
// Appends one UTF-16 code unit (never a surrogate here) as UTF-8.
void AppendUtf8(std::string& out, char16_t unit);
std::string Cp852ToUtf8(std::string_view bytes);
// The other way, for building screens from text: characters code page 852 lacks become '?'.
std::string Cp852FromUtf8(std::string_view utf8);

} // namespace kelmo::screenpack
