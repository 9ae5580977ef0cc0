/*
 * Checks raw SET values and string texts against per-type limits and words each refusal as a
 * message. SetValueRange holds the limits, and both SetRangeText and SetNumberProblem build their
 * messages from it, so a changed range shows in every message.
 */
#include "netware/SetValueRange.h"

#include <cstdio>
#include <limits>

namespace kelmo::netware {

namespace {

constexpr std::int64_t Int32Lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Highest = std::numeric_limits<std::int32_t>::max();

// Only C0 controls and DEL count; bytes 0x80 and above, such as Windows-1250 letters, pass.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::string SetRangeText(SetParameterType type) {
    const SetNumberRange range = SetValueRange(type);
    const std::string span = std::to_string(range.lowest) + " to " + std::to_string(range.highest);
    switch (type) {
    case SetParameterType::OnOff:
    case SetParameterType::Trigger:
        return "an on/off value takes 1 (ON) or 0 (OFF)";
    case SetParameterType::Ticks:
        return "a tick count takes " + span + " ticks";
    case SetParameterType::BlockShift:
        return "a block count takes " + span + " blocks of " + std::to_string(SetBlockBytes) + " bytes";
    case SetParameterType::TimeOffset:
        return "a time offset takes " + span + " seconds";
    case SetParameterType::String:
        return "a string parameter takes text, not a number";
    default:
        // Number, tick and block types fall here, with the 0 to 2147483647 span from
        // SetValueRange.
        return "a number takes " + span;
    }
}

SetNumberRange SetValueRange(SetParameterType type) {
    switch (type) {
    case SetParameterType::OnOff:
    case SetParameterType::Trigger:
        return {0, 1};
    case SetParameterType::TimeOffset:
        return {Int32Lowest, Int32Highest};
    case SetParameterType::String:
        return {0, 0};
    default:
        return {0, Int32Highest};
    }
}

std::string SetNumberProblem(SetParameterType type, std::int64_t value) {
    const SetNumberRange range = SetValueRange(type);
    // A string parameter is refused whatever the value, since it takes no number at all.
    if (type != SetParameterType::String && value >= range.lowest && value <= range.highest)
        return {};
    return SetRangeText(type) + ", not " + std::to_string(value);
}

std::string SetTextProblem(std::string_view text) {
    // The length is counted in bytes and checked before any character. The position is counted
    // from 1, so a leading tab gives "0x09 at position 1".
    if (text.size() > SetTextLimit)
        return "a string parameter takes at most " + std::to_string(SetTextLimit) + " characters, not " +
               std::to_string(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isControl(c))
            continue;
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", c);
        return "a string parameter takes no control characters (0x00 to 0x1F, 0x7F): " + std::string(code) +
               " at position " + std::to_string(i + 1);
    }
    return {};
}

} // namespace kelmo::netware
