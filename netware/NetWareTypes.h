#pragma once
// Values that cross the NetWare client API. Text is Windows-1250 (names on the server are
// kept as the server stores them).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmo::netware {

// A completion code: 0 success, 0x88xx client errors, 0x89xx server errors; NDS results are negative.
using NWCCode = std::int32_t;
// One client connection; the value by which every program names the selected server.
using NWConnRef = std::uint32_t;
// Opened from a reference for one operation and closed right after it.
using NWConnHandle = std::uint32_t;
// A temporary directory handle of one connection.
using NWDirHandle = std::uint8_t;
// An NDS context handle of this process.
using NWDSContext = std::int32_t;
// A bindery or NDS object id as a plain number: its most significant byte is the first byte on the wire,
// so that a mail directory name is simply the id in hexadecimal.
using NWObjectId = std::uint32_t;

inline constexpr NWObjectId NoObjectId = 0xFFFFFFFF; // start value of an object scan

// Bindery object types as plain numbers (user 1, group 2).
inline constexpr std::uint16_t OT_USER = 0x0001;
inline constexpr std::uint16_t OT_GROUP = 0x0002;
inline constexpr std::uint16_t OT_FILE_SERVER = 0x0004;
inline constexpr std::uint16_t OT_WILD = 0xFFFF;

// Property flags.
inline constexpr std::uint8_t BF_STATIC = 0x00;
inline constexpr std::uint8_t BF_DYNAMIC = 0x01;
inline constexpr std::uint8_t BF_ITEM = 0x00;
inline constexpr std::uint8_t BF_SET = 0x02;

// Directory entry attributes and search attributes.
inline constexpr std::uint32_t FA_READ_ONLY = 0x01;
inline constexpr std::uint32_t FA_HIDDEN = 0x02;
inline constexpr std::uint32_t FA_SYSTEM = 0x04;
inline constexpr std::uint32_t FA_DIRECTORY = 0x10;

// Search attributes of a directory scan: files only unless SA_SUBDIR_ONLY (directories only) or
// SA_SUBDIR_FILES (both); hidden and system entries only with their bits.
inline constexpr std::uint32_t SA_HIDDEN = 0x02;
inline constexpr std::uint32_t SA_SYSTEM = 0x04;
inline constexpr std::uint32_t SA_SUBDIR_ONLY = 0x10;
inline constexpr std::uint32_t SA_SUBDIR_FILES = 0x8000;

// Trustee rights.
inline constexpr std::uint16_t TR_READ = 0x01;
inline constexpr std::uint16_t TR_WRITE = 0x02;
inline constexpr std::uint16_t TR_OPEN = 0x04;
inline constexpr std::uint16_t TR_CREATE = 0x08;
inline constexpr std::uint16_t TR_ERASE = 0x10;
inline constexpr std::uint16_t TR_ACCESS_CONTROL = 0x20;
inline constexpr std::uint16_t TR_FILE_SCAN = 0x40;
inline constexpr std::uint16_t TR_MODIFY = 0x80;
inline constexpr std::uint16_t TR_SUPERVISOR = 0x100;

// Name spaces.
inline constexpr std::uint8_t NW_NS_DOS = 0;
inline constexpr std::uint8_t NW_NS_LONG = 4;

// NDS context keys and flags.
inline constexpr std::uint32_t DCV_DEREF_ALIASES = 0x01;
inline constexpr std::uint32_t DCV_XLATE_STRINGS = 0x02;
inline constexpr std::uint32_t DCV_TYPELESS_NAMES = 0x04;
inline constexpr std::uint32_t DCV_CANONICALIZE_NAMES = 0x10;
inline constexpr std::uint32_t DCV_DEFAULT_FLAGS = DCV_DEREF_ALIASES | DCV_XLATE_STRINGS | DCV_CANONICALIZE_NAMES;
inline constexpr std::uint32_t DS_CONTAINER_ENTRY = 0x04;
inline constexpr std::int32_t NO_MORE_ITERATIONS = -1; // start and end value of an NDS iteration handle

// SET parameter types and flags.
enum class SetParameterType : std::uint8_t {
    Number = 0,
    OnOff = 1,
    Ticks = 2,
    BlockShift = 3,
    TimeOffset = 4,
    String = 5,
    Trigger = 6
};
inline constexpr std::uint32_t SET_FLAG_STARTUP_ONLY = 0x01; // parameters that the list leaves out
inline constexpr std::uint32_t SET_FLAG_HIDDEN = 0x02;

// Connection information items.
enum class ConnInfoItem : int { AuthenticationState = 1, TreeName = 4, ServerName = 7, NDSState = 8 };

// The level-1 connection record.
struct ConnectionInfo {
    std::uint32_t authenticationState = 0; // nonzero: authenticated
    NWConnRef connRef = 0;
    std::string
        treeName; // NDS tree, padded with '_' to 32 characters as the client reports it; empty on bindery servers
    NWObjectId loggedInObjectId = 0; // 0 when nobody is logged in
    std::string serverName;
};

// A network drive of the workstation.
struct DriveMapping {
    NWConnRef connRef = 0;
    std::string path; // NetWare form, "SYS:" or "SYS:PUBLIC"
};

struct DirEntry {
    std::string name;
    std::uint32_t attributes = 0;
};

struct BinderyObject {
    NWObjectId id = 0;
    std::string name;
    std::uint16_t type = 0;
    std::uint8_t flags = 0;
    std::uint8_t security = 0;
    bool hasProperties = false;
};

using PropertySegment = std::array<std::uint8_t, 128>;

struct TrusteeEntry {
    NWObjectId objectId = 0;
    std::uint16_t rights = 0;
};

struct NDSObjectInfo {
    std::string name; // relative to the listed object, typed or typeless as the context asks
    std::uint32_t flags = 0;
    std::uint32_t subordinateCount = 0;
    std::string baseClass;
    NWObjectId id = 0;
};

struct SetParameterInfo {
    int totalCount = 0;
    int nextSequence = 0;
    SetParameterType type = SetParameterType::Number;
    int category = 0;
    std::uint32_t flags = 0;
    std::string name;
    std::vector<std::uint8_t> value; // the raw bytes after the name: 4 bytes little-endian, or text and NUL
};

struct SetCategoryInfo {
    int totalCount = 0;
    int nextSequence = 0;
    std::string name;
};

} // namespace kelmo::netware
