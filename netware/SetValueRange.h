#pragma once
// What a SET parameter of each type may hold, decided once for every door a value comes in by: the library's
// conversions of typed text (SetCommands.h), the emulated server's setters and nwemu.
//
//   number, tick count, block count   0 to 2147483647: the library keeps a value as a signed 32-bit number,
//                                     so anything larger would come back negative
//   time offset                       -2147483648 to 2147483647 seconds (a signed 32-bit number)
//   on/off, trigger                   0 (OFF) or 1 (ON)
//   string                            at most 255 characters, none of them a control character (0 to 31, 127)

#include "netware/NetWareTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelmo::netware {

inline constexpr std::size_t SetTextLimit = 255;
// A block shift parameter counts blocks of this many bytes; the library shows and takes them as bytes.
inline constexpr std::int64_t SetBlockBytes = 512;

struct SetNumberRange {
    std::int64_t lowest = 0;
    std::int64_t highest = 0;
};

// The raw values a numeric type takes (a string parameter takes none: both 0).
SetNumberRange SetValueRange(SetParameterType type);
// What the values of a type are, for a message: "a tick count takes 0 to 2147483647 ticks".
std::string SetRangeText(SetParameterType type);
// Empty when the raw value fits the type; else why not, naming the range ("a time offset takes -2147483648 to
// 2147483647 seconds, not 4294967295").
std::string SetNumberProblem(SetParameterType type, std::int64_t value);
// Empty when the text can be a string parameter's value; else why not, naming the limit.
std::string SetTextProblem(std::string_view text);

} // namespace kelmo::netware
