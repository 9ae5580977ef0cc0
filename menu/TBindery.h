#pragma once
// The local user database file BIND.DAT: bindery-style objects with their properties, sorted by name
// without regard to case (two objects may share a name when their types differ).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menu/TBinderyObject.h"

namespace kelmo::menu {

class TEncStream;

// The signature string at the start of the file: "BINDEM_1.0" and 1Ah.
inline constexpr std::string_view BinderySignature{"BINDEM_1.0\x1A", 11};

enum class BinderyReadResult {
    Loaded,
    ForeignSignature, // not a database of this kind; nothing was read
    Damaged,          // the file ends inside a record or holds impossible counts; nothing was kept
};

class TBindery {
public:
    TBindery() = default;
    TBindery(const TBindery&) = delete;
    TBindery& operator=(const TBindery&) = delete;
    TBindery(TBindery&&) noexcept = default;
    TBindery& operator=(TBindery&&) noexcept = default;

    // Reads a database from a stream whose limits are set here to the file's (plain 0, random 20). When the
    // result is not Loaded the database is left empty.
    BinderyReadResult Read(TEncStream& stream);
    // Reads the named file; a file that cannot be read throws std::system_error, as do anything but a regular
    // file and a file larger than MaxBinderyFileBytes.
    BinderyReadResult Load(const std::string& fileName);

    // Writes the same layout (type tags 1002 and 1001, counts as count, count, 10).
    // Throws std::length_error when there are more objects or properties than the counts can hold.
    void Write(TEncStream& stream) const;
    // Writes the named file complete or not at all; file system errors throw std::system_error.
    void Save(const std::string& fileName) const;

    std::uint32_t HeaderNumber = 0; // kept, not interpreted

    std::size_t Count() const { return objects.size(); }
    TBinderyObject& Object(std::size_t index) { return *objects[index]; }
    const TBinderyObject& Object(std::size_t index) const { return *objects[index]; }
    // Adds after the objects whose names sort the same.
    TBinderyObject& Add(std::unique_ptr<TBinderyObject> object);
    // The first object of that name (without regard to case) and type (15: any), or nullptr.
    const TBinderyObject* Find(std::string_view name, std::uint8_t type = 15) const;
    // The first object with that id, or -1.
    int IndexOfId(std::uint32_t id) const;
    void Clear() { objects.clear(); }

private:
    std::vector<std::unique_ptr<TBinderyObject>> objects;
};

} // namespace kelmo::menu
