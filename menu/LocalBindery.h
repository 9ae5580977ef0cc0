#pragma once
// The bindery-style queries the editor makes of the local user database: one database open per process,
// a supervisor switch that lifts the read-security check, and ScanObject with the bindery's codes.
// Used from the main thread only.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "menu/TBindery.h"

namespace kelmo::menu {

// Codes of ScanObject, as the bindery has them.
inline constexpr int beSuccess = 0;
inline constexpr int beNoSuchObject = 0xFC; // no further object
inline constexpr int beNoObjects = 0xFF;    // the database holds no objects

// The last id that starts a scan at the beginning.
inline constexpr std::uint32_t ScanFromStart = 0xFFFFFFFF;
// The type that matches every object type.
inline constexpr std::uint8_t AnyObjectType = 15;

// A failure of the database's queries; the text is "Błąd w emulatorze bindery %x" with the code.
class EBinderyException : public std::runtime_error {
public:
    explicit EBinderyException(int code);
    int Code;
};

struct TBinderyScanResult {
    std::uint32_t ObjectId = 0;
    std::string ObjectName;
    std::uint8_t ObjectType = 0;
    std::uint8_t ObjectFlags = 0;
    std::uint8_t ObjectSecurity = 0;
    bool HasProperties = false;
};

// "BIND.DAT" in the current directory until set.
void SetLocalBinderyFileName(std::string fileName);
const std::string& LocalBinderyFileName();

// Destroys an open database, then loads the file; a file that cannot be read or is not a database of this
// kind gives an empty database. Reports nothing.
void OpenLocalBindery();
void CloseLocalBindery();
// The open database, or nullptr.
const TBindery* LocalBindery();

void SetBinderySupervisor(bool on);
bool BinderySupervisor();

// True when a database is open and holds at least one object.
bool HasObjects();
// The next visible object of the type (AnyObjectType: every type) after the one whose id is lastId, in
// list order. Returns and records the code: beSuccess, beNoObjects, or beNoSuchObject (also when lastId
// names no object or the last one). The name pattern is not used.
int ScanObject(std::string_view pattern, std::uint8_t type, std::uint32_t lastId, TBinderyScanResult& result);
int BinderyLastError();

struct TBinderyNames {
    std::vector<std::string> Users;
    std::vector<std::string> Groups;
};
// The editor's listing: opens the database, scans users and groups with the supervisor switch on, turns
// it off and closes the database.
TBinderyNames ListLocalBinderyUsersAndGroups();

} // namespace kelmo::menu
