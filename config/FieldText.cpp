/*
 * Checks text for the configuration fields and words the first problem found. CheckFieldText
 * reports the first control character or, failing that, a length over the limit, and
 * FieldTextMessage turns that report into the message shown to the user, naming a control
 * character through ControlCharacterName.
 */
#include "config/FieldText.h"

#include <array>
#include <cstdio>

namespace kelmo::config {

namespace {

// Names of the codes 0x00 to 0x1F, indexed by code.
constexpr std::array<std::string_view, 32> ControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS", "GS", "RS", "US"};

} // namespace

bool IsFieldControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

FieldTextProblem CheckFieldText(std::string_view text, std::size_t maxLength) {
    FieldTextProblem problem;
    // Control characters are looked for before the length, so a text that is both too long and
    // holds one is reported for the character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (IsFieldControl(c)) {
            problem.kind = FieldTextProblem::Kind::ControlCharacter;
            // Counted from 1: "A\x1B" reports position 2.
            problem.position = i + 1;
            problem.character = c;
            return problem;
        }
    }
    if (maxLength != 0 && text.size() > maxLength) {
        problem.kind = FieldTextProblem::Kind::TooLong;
        problem.limit = maxLength;
        problem.length = text.size();
    }
    return problem;
}

std::string ControlCharacterName(unsigned char c) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    // Codes 0x00 to 0x1F take their table name and 0x7F takes "DEL"; any other code gets only its
    // hex form, as "0x41".
    const std::string_view name = c < ControlNames.size() ? ControlNames[c] : c == 0x7F ? "DEL" : "";
    return name.empty() ? std::string(code) : std::string(code) + " (" + std::string(name) + ")";
}

std::string FieldTextMessage(std::string_view caption, const FieldTextProblem& problem) {
    const std::string field = "Pole „" + std::string(caption) + "”";
    switch (problem.kind) {
    // No problem falls through to the empty string below.
    case FieldTextProblem::Kind::None:
        break;
    case FieldTextProblem::Kind::TooLong:
        return field + " może mieć najwyżej " + std::to_string(problem.limit) + " znaków, nie " +
               std::to_string(problem.length) + ".";
    case FieldTextProblem::Kind::ControlCharacter:
        return field + " nie może zawierać znaków sterujących (kody 0x00 do 0x1F i 0x7F): " +
               ControlCharacterName(problem.character) + " na pozycji " + std::to_string(problem.position) + ".";
    }
    return {};
}

} // namespace kelmo::config
