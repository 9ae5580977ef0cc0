/*
 * Copies UTF-8 text while turning control characters (C0, DEL and the C1 range) into visible
 * escapes. Options keep line feeds and tabs, and drop the carriage return of a CR LF pair.
 */
#include "base/PrintableText.h"

#include <cstdio>

namespace kelmo::base {

namespace {

void AppendEscaped(std::string& out, unsigned code, EscapeForm form) {
    char text[8];
    std::snprintf(text, sizeof text, form == EscapeForm::Json ? "\\u%04x" : "\\x%02X", code);
    out += text;
}

} // namespace

std::string EscapeControls(std::string_view utf8, const ControlEscaping& rules) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c == '\n' && rules.keepLineFeeds) || (c == '\t' && rules.keepTabs)) {
            out += static_cast<char>(c);
        } else if (c == '\r' && rules.foldCrLf && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue; // the line feed that follows ends the line
        } else if (c < 0x20 || c == 0x7F) {
            AppendEscaped(out, c, rules.form);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            AppendEscaped(out, static_cast<unsigned char>(utf8[++i]), rules.form); // U+0080 to U+009F
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string EscapeControls(std::string_view utf8, bool keepLineFeeds) {
    ControlEscaping rules;
    rules.keepLineFeeds = keepLineFeeds;
    return EscapeControls(utf8, rules);
}

} // namespace kelmo::base
