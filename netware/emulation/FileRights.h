#pragma once
// The file-system rights of an emulated server, kept as NetWare keeps them: the eight rights (Supervisor,
// Read, Write, Create, Erase, Modify, File scan, Access control), trustee assignments on folders and files for
// users, groups and containers, inheritance down the folder tree until a lower assignment of the same trustee
// replaces it, and effective rights as the union over the object and every object it counts as (its groups,
// its security equivalences, its containers, EVERYONE). A Supervisor right grants all rights below it.
//
// Besides the assignments:
// - a supervisor (a console operator: SUPERVISOR, Admin, or an object security-equal to one) has all rights;
// - a connection that is not logged in may read and scan SYS:LOGIN, nothing else;
// - the owner of a mail folder SYS:MAIL\<id> has all rights but Supervisor in it, as the server grants the
//   owner of a mail directory when it makes one;
// - the server machine's own disk (the DOSFAT_C volume) is a supervisor's only.
//
// Every file call of the emulation asks ServerAccess::fileAccess, which works the rights out here; nothing
// else decides them.

#include "netware/NetWareTypes.h"
#include "netware/ServerPath.h"

#include <string>
#include <vector>

namespace kelmo::netware::emulation {

struct Trustee;

// The volume under which the server module shows the server machine's drive C:.
inline constexpr const char* DosPartitionVolume = "DOSFAT_C";

inline constexpr std::uint16_t AllRights =
    TR_SUPERVISOR | TR_READ | TR_WRITE | TR_CREATE | TR_ERASE | TR_MODIFY | TR_FILE_SCAN | TR_ACCESS_CONTROL;
inline constexpr std::uint16_t OwnerRights = AllRights & ~TR_SUPERVISOR;
inline constexpr std::uint16_t ReadAndScan = TR_READ | TR_FILE_SCAN;

// Who asks.
struct Accessor {
    bool authenticated = false;
    bool supervisor = false;
    NWObjectId objectId = 0;
    // The trustees the object counts as: itself, its groups, its security equivalences, its containers and
    // the server's EVERYONE group.
    std::vector<NWObjectId> identities;
};

// What a call does with its path, and so the right it needs there.
enum class FileOperation {
    Read,          // open a file for reading, lock it, or resolve it for reading: Read
    Write,         // replace an existing file: Write
    Create,        // make a new file or folder at the path: Create in the folder that will hold it
    Erase,         // remove a file or folder: Erase
    Rename,        // rename or move it: Modify
    Scan,          // list a folder, or see that an entry is there: File scan
    ReadTrustees,  // list a path's trustee assignments: Access control
    ChangeTrustees // add or change one: Access control (granting Supervisor needs Supervisor)
};

// The rights the accessor has at the path (a file or folder below its volume).
std::uint16_t effectiveRights(const Accessor& who, const std::vector<Trustee>& trustees, const ServerPath& path);
// Whether the accessor sees the path at all: it has a right there, or below it (NetWare shows a user the
// folders on the way to those it has rights in, so that it can reach them).
bool isVisible(const Accessor& who, const std::vector<Trustee>& trustees, const ServerPath& path);

// The right an operation needs.
std::uint16_t rightNeeded(FileOperation operation);
// The completion code with which a NetWare server refuses the operation for want of its right:
// NO_OPEN_PRIVILEGE (0x8982) for reading and writing, NO_CREATE_PRIVILEGE (0x8984), NO_DELETE_PRIVILEGE (0x898A),
// NO_RENAME_PRIVILEGE (0x898B), NO_SEARCH_PRIVILEGE (0x8989), NO_MODIFY_PRIVILEGE (0x898C) for trustees.
NWCCode refusalOf(FileOperation operation);
// NW_OK when the rights (effective at the path, or for Create in the folder that will hold the new entry)
// allow the operation, else refusalOf(operation).
NWCCode checkRights(std::uint16_t rights, FileOperation operation);
// The right an operation needs ("Read", "Create", ...), for messages.
const char* rightNeededFor(FileOperation operation);
// The rights as NetWare writes them: "[SRWCEMFA]" with a blank for each right not held.
std::string rightsText(std::uint16_t rights);
// "SRWCEMFA" letters (any case, any order; "ALL" for all, "N" or "" for none) as rights; false for an
// unknown letter.
bool parseRights(const std::string& text, std::uint16_t& rights);

// The assignments a new server gets: EVERYONE may read and scan SYS:LOGIN and SYS:PUBLIC. SYS:SYSTEM and
// SYS:ETC get none, so only a supervisor reaches them.
std::vector<Trustee> defaultTrustees(NWObjectId everyoneGroup);

} // namespace kelmo::netware::emulation
