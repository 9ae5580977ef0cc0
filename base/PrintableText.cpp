#include "base/PrintableText.h"

#include <cstdio>

namespace kelmo::base {

namespace {

void AppendEscaped(std::string& out, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", code);
    out += text;
}

} // namespace

std::string EscapeControls(std::string_view utf8, bool keepLineFeeds) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == '\n' && keepLineFeeds) {
            out += '\n';
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscaped(out, c);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            AppendEscaped(out, static_cast<unsigned char>(utf8[++i])); // U+0080 to U+009F
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

} // namespace kelmo::base
