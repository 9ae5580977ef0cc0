#pragma once
// The layout of the menu rights kept in a NetWare bindery property (see docs/rights-in-bindery.md): both
// rights lists in one byte stream, cut into the property's 128-byte segments.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::plugins {

// The bindery object and property that hold the rights.
inline constexpr const char* RightsObjectName = "KELMO_MENU_RIGHTS";
inline constexpr std::uint16_t RightsObjectType = 0x8B01;
inline constexpr const char* RightsPropertyName = "MENU_LOCKS";
// Read by anyone logged in, written by a supervisor.
inline constexpr std::uint8_t RightsSecurity = 0x31;
inline constexpr std::size_t SegmentSize = 128;
inline constexpr std::size_t MaxSegments = 255;

// One object of a rights list and the labels it holds; text as the bindery keeps it (Windows-1250).
struct StoredLocks {
    bool IsGroup = false;
    std::string ObjectName;
    std::vector<std::string> Labels;
    bool operator==(const StoredLocks&) const = default;
};

// A property value that does not follow the layout, or rights that do not fit into one property.
class BinderyLocksError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value as whole segments (a multiple of SegmentSize bytes, at least one segment).
std::vector<std::uint8_t> EncodeBinderyLocks(const std::vector<StoredLocks>& entries);
// Reads a value made of segments; trailing bytes after the end mark are ignored.
std::vector<StoredLocks> DecodeBinderyLocks(const std::vector<std::uint8_t>& value);

} // namespace kelmo::plugins
