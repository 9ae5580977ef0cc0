#pragma once
// One object of the local user database (a user, a group, ...) with its properties, as the NetWare
// bindery keeps them: each property value is a list of 128-byte segments (plus 2 further bytes each).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelmo::menu {

inline constexpr std::uint8_t otUser = 1;
inline constexpr std::uint8_t otGroup = 2;
inline constexpr std::size_t MaxObjectName = 47;
inline constexpr std::size_t MaxPropertyName = 15;
inline constexpr std::size_t SegmentSize = 130;
inline constexpr std::size_t SegmentDataSize = 128;

using TPropertySegment = std::array<std::uint8_t, SegmentSize>;

class TProperty {
public:
    std::string PropertyName; // at most 15 characters, e.g. "GROUP_MEMBERS"
    std::uint8_t PropertyFlags = 0;
    std::uint8_t PropertySecurity = 0;
    std::vector<TPropertySegment> Segments;

    // A set property's object ids: up to 32 per segment, each segment's list ended by the first 0.
    std::vector<std::uint32_t> ObjectIds() const;
    // Stores ids as a set property value, 32 per segment (the segments are replaced).
    void SetObjectIds(const std::vector<std::uint32_t>& ids);
};

class TBinderyObject {
public:
    std::uint32_t ObjectId = 0;
    std::uint8_t ObjectType = 0;
    std::string ObjectName;          // at most 47 characters
    std::uint8_t ObjectSecurity = 0; // the low four bits are the read security
    std::uint8_t ObjectFlags = 0;
    std::vector<std::unique_ptr<TProperty>> Properties;

    // The property of that name (compared without regard to case), or nullptr.
    const TProperty* FindProperty(const std::string& name) const;
    // Visible without supervisor rights: read security 0.
    bool IsPubliclyReadable() const { return (ObjectSecurity & 0x0F) == 0; }
};

} // namespace kelmo::menu
