#include "tools/telark-cli/CliText.h"

#include "base/Utf8Text.h"

#include <cstdio>

namespace kelmo::terminal {

namespace {
void AppendEscaped(std::string& out, unsigned value) {
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", value);
    out += code;
}
} // namespace

std::string EscapeControls(std::string_view utf8, TLineBreaks lineBreaks) {
    const bool keepLines = lineBreaks == TLineBreaks::Kept;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (keepLines && (byte == '\n' || byte == '\t')) {
            out.push_back(static_cast<char>(byte));
        } else if (keepLines && byte == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') {
            continue; // the line feed that follows ends the line
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(out, byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: two bytes in UTF-8.
            AppendEscaped(out, static_cast<unsigned char>(utf8[++i]));
        } else {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

std::string PrintableFromCp1250(std::string_view cp1250, TLineBreaks lineBreaks) {
    return EscapeControls(base::Cp1250ToUtf8(cp1250), lineBreaks);
}

} // namespace kelmo::terminal
