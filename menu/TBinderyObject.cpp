/*
 * Converts between a list of 32-bit object ids and the segment layout of a set property, and finds
 * properties by name. Ids are stored four bytes each, low byte first, in the first 128 bytes of
 * each 130-byte segment. A 0 id ends the list within a segment.
 */
#include "menu/TBinderyObject.h"

#include "base/Cp1250Text.h"

namespace kelmo::menu {

namespace {

// 128 / 4 gives 32 ids per segment. The last two bytes of a segment never hold ids.
constexpr std::size_t IdsPerSegment = SegmentDataSize / 4;

// A set property holds each id in the same four bytes as the object record's ObjectId field, so the values
// compare equal to ObjectId as read.
std::uint32_t IdAt(const TPropertySegment& segment, std::size_t index) {
    const std::size_t at = index * 4;
    return std::uint32_t{segment[at]} | (std::uint32_t{segment[at + 1]} << 8) | (std::uint32_t{segment[at + 2]} << 16) |
           (std::uint32_t{segment[at + 3]} << 24);
}

void PutId(TPropertySegment& segment, std::size_t index, std::uint32_t id) {
    const std::size_t at = index * 4;
    segment[at] = static_cast<std::uint8_t>(id);
    segment[at + 1] = static_cast<std::uint8_t>(id >> 8);
    segment[at + 2] = static_cast<std::uint8_t>(id >> 16);
    segment[at + 3] = static_cast<std::uint8_t>(id >> 24);
}

} // namespace

std::vector<std::uint32_t> TProperty::ObjectIds() const {
    std::vector<std::uint32_t> ids;
    for (const auto& segment : Segments) {
        for (std::size_t i = 0; i < IdsPerSegment; ++i) {
            const std::uint32_t id = IdAt(segment, i);
            // A 0 ends only this segment; reading carries on with the next segment.
            if (id == 0) {
                break;
            }
            ids.push_back(id);
        }
    }
    return ids;
}

void TProperty::SetObjectIds(const std::vector<std::uint32_t>& ids) {
    Segments.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // A new zero-filled segment starts every 32 ids. For example, 33 ids give two segments,
        // the second holding one id followed by zeros. An empty list leaves no segments.
        if (i % IdsPerSegment == 0) {
            Segments.emplace_back().fill(0);
        }
        PutId(Segments.back(), i % IdsPerSegment, ids[i]);
    }
}

const TProperty* TBinderyObject::FindProperty(const std::string& name) const {
    for (const auto& property : Properties) {
        // The first match wins.
        if (base::SameText(property->PropertyName, name)) {
            return property.get();
        }
    }
    return nullptr;
}

} // namespace kelmo::menu
