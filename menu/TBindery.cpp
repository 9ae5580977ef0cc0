/*
 * Reads and writes BIND.DAT through TEncStream. The layout is a signature, a header number, then a
 * counted list of objects, each with a counted list of properties whose values are raw 130-byte
 * segments. While reading, a truncated stream raises CutShort, which Read catches: it empties the
 * database and reports Damaged. Writing mirrors the layout and cuts names to their limits. Objects
 * are kept sorted by name through Add, so a loaded file is re-sorted whatever its order on disk.
 */
#include "menu/TBindery.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "base/AtomicFile.h"
#include "base/Cp1250Text.h"
#include "menu/TEncStream.h"

namespace kelmo::menu {

namespace {

// Type tags are written before each object and each property. Read skips them without checking
// their values.
constexpr std::uint16_t ObjectTag = 1002;
constexpr std::uint16_t PropertyTag = 1001;
constexpr std::int16_t CollectionDelta = 10;

// The file ends inside a record: a count or a length cannot be trusted past that point.
struct CutShort {};

void CheckNotCut(const TEncStream& stream) {
    if (stream.Truncated()) {
        throw CutShort{};
    }
}

// A count is stored as three 16-bit values, and only the first is used. A negative count reads as
// 0, so -5 gives an empty list.
int ReadCount(TEncStream& stream) {
    std::int16_t count = 0;
    std::int16_t second = 0;
    std::int16_t delta = 0;
    stream.ReadCounts(count, second, delta);
    CheckNotCut(stream);
    return std::max<int>(count, 0);
}

// Over-long names are cut to the field limit rather than rejected, the same cut that Write
// applies.
std::string ReadName(TEncStream& stream, std::size_t limit) {
    std::string name = stream.ReadStr();
    CheckNotCut(stream);
    if (name.size() > limit) {
        name.resize(limit);
    }
    return name;
}

std::unique_ptr<TProperty> ReadProperty(TEncStream& stream) {
    auto property = std::make_unique<TProperty>();
    property->PropertyName = ReadName(stream, MaxPropertyName);
    property->PropertyFlags = stream.ReadU8();
    property->PropertySecurity = stream.ReadU8();
    // The segment count is a plain 16-bit value, not the three-part count, and a negative one
    // gives no segments. Each segment is read as 130 raw bytes.
    const int segments = std::max<int>(stream.ReadI16(), 0);
    CheckNotCut(stream);
    for (int i = 0; i < segments; ++i) {
        TPropertySegment& segment = property->Segments.emplace_back();
        stream.Read(segment.data(), segment.size());
        CheckNotCut(stream);
    }
    return property;
}

std::unique_ptr<TBinderyObject> ReadObject(TEncStream& stream) {
    auto object = std::make_unique<TBinderyObject>();
    object->ObjectId = static_cast<std::uint32_t>(stream.ReadI32());
    object->ObjectType = stream.ReadU8();
    object->ObjectName = ReadName(stream, MaxObjectName);
    object->ObjectFlags = stream.ReadU8();
    object->ObjectSecurity = stream.ReadU8();
    const int properties = ReadCount(stream);
    for (int i = 0; i < properties; ++i) {
        stream.ReadU16(); // type tag
        object->Properties.push_back(ReadProperty(stream));
    }
    CheckNotCut(stream);
    return object;
}

// Counts are written as signed 16-bit values. More entries throw std::length_error naming what
// overflowed, e.g. 40000 objects gives "too many objects for BIND.DAT".
std::int16_t CountOf(std::size_t size, const char* what) {
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        throw std::length_error(std::string("too many ") + what + " for BIND.DAT");
    }
    return static_cast<std::int16_t>(size);
}

std::string Cut(const std::string& text, std::size_t limit) {
    return text.substr(0, limit);
}

} // namespace

BinderyReadResult TBindery::Read(TEncStream& stream) {
    Clear();
    HeaderNumber = 0;
    // The limits are set before the signature is read, so the stream reads the whole file with the
    // database's settings. A wrong signature returns at once, with the database already cleared.
    stream.PlainLimit = BinderyPlainLimit;
    stream.RandomLimit = BinderyRandomLimit;
    if (stream.ReadStr() != BinderySignature) {
        return BinderyReadResult::ForeignSignature;
    }
    try {
        HeaderNumber = static_cast<std::uint32_t>(stream.ReadI32());
        const int count = ReadCount(stream);
        for (int i = 0; i < count; ++i) {
            stream.ReadU16(); // type tag
            Add(ReadObject(stream));
        }
    } catch (const CutShort&) {
        // Objects added before the cut are dropped, so a damaged file leaves no partial database.
        Clear();
        return BinderyReadResult::Damaged;
    }
    return BinderyReadResult::Loaded;
}

BinderyReadResult TBindery::Load(const std::string& fileName) {
    TEncStream stream(fileName, BinderyRandomLimit, BinderyPlainLimit, TEncStream::OpenMode::Read, MaxBinderyFileBytes);
    return Read(stream);
}

void TBindery::Write(TEncStream& stream) const {
    stream.PlainLimit = BinderyPlainLimit;
    stream.RandomLimit = BinderyRandomLimit;
    stream.WriteStr(BinderySignature);
    stream.WriteI32(static_cast<std::int32_t>(HeaderNumber));
    const std::int16_t count = CountOf(objects.size(), "objects");
    // The first two count fields hold the same value, and the third is CollectionDelta.
    stream.WriteCounts(count, count, CollectionDelta);
    for (const auto& object : objects) {
        stream.WriteU16(ObjectTag);
        stream.WriteI32(static_cast<std::int32_t>(object->ObjectId));
        stream.WriteU8(object->ObjectType);
        stream.WriteStr(Cut(object->ObjectName, MaxObjectName));
        stream.WriteU8(object->ObjectFlags);
        stream.WriteU8(object->ObjectSecurity);
        const std::int16_t properties = CountOf(object->Properties.size(), "properties");
        stream.WriteCounts(properties, properties, CollectionDelta);
        for (const auto& property : object->Properties) {
            stream.WriteU16(PropertyTag);
            stream.WriteStr(Cut(property->PropertyName, MaxPropertyName));
            stream.WriteU8(property->PropertyFlags);
            stream.WriteU8(property->PropertySecurity);
            stream.WriteI16(CountOf(property->Segments.size(), "segments"));
            for (const auto& segment : property->Segments) {
                stream.Write(segment.data(), segment.size());
            }
        }
    }
}

void TBindery::Save(const std::string& fileName) const {
    // The file is built in memory first, so a std::length_error from Write throws before
    // WriteFileAtomically runs.
    auto stream = TEncStream::InMemory(BinderyRandomLimit, BinderyPlainLimit);
    Write(stream);
    base::WriteFileAtomically(fileName, stream.Bytes());
}

TBinderyObject& TBindery::Add(std::unique_ptr<TBinderyObject> object) {
    // upper_bound places the new object after every object whose name compares equal under
    // CompareText, so equal names keep the order in which they were added.
    const auto at = std::upper_bound(objects.begin(), objects.end(), object->ObjectName,
                                     [](const std::string& name, const std::unique_ptr<TBinderyObject>& o) {
                                         return base::CompareText(name, o->ObjectName) < 0;
                                     });
    return **objects.insert(at, std::move(object));
}

const TBinderyObject* TBindery::Find(std::string_view name, std::uint8_t type) const {
    for (const auto& object : objects) {
        // A linear scan in sorted order: of two matching objects that share a name, the one added
        // earlier is returned.
        if (base::SameText(object->ObjectName, name) && (type == 15 || object->ObjectType == type)) {
            return object.get();
        }
    }
    return nullptr;
}

int TBindery::IndexOfId(std::uint32_t id) const {
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->ObjectId == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace kelmo::menu
