#pragma once
// The users of the suite's mail system: members of the bindery group MELVA_USERS, each with a mail folder
// SYS:MAIL\<object id in hexadecimal> on which the user has rights.

#include "netware/NetWareTypes.h"

#include <string>
#include <vector>

namespace kelmo::config {

inline constexpr const char* MailGroupName = "MELVA_USERS";
inline constexpr const char* MailGroupIdentification = "Uzytkownicy poczty";
inline constexpr const char* MailRoot = "SYS:MAIL";
inline constexpr std::uint8_t MailGroupSecurity = 0x31;
inline constexpr std::uint8_t MailFolderAccessMask = 0xFB;
inline constexpr std::uint16_t MailGroupRights = netware::TR_CREATE;
// Read, write, open, create, erase, file scan, modify; not access control.
inline constexpr std::uint16_t MailUserRights = 0xDF;

struct MailUserChoice {
    std::string name;
    bool checked = false;
};

// The mail folder's name: the id in upper-case hexadecimal without leading zeros.
std::string MailFolderName(netware::NWObjectId id);

// The bindery users of a server, as the server stores their names (also on an NDS server).
std::vector<std::string> ListBinderyUsers(netware::NWConnRef ref);
// True when the group is among the user's security equivalences.
bool IsMailUser(netware::NWConnRef ref, const std::string& user);

// Makes exactly the checked users mail users: creates the group when missing (and grants it its right on
// SYS:MAIL), sets or clears each user's memberships and gives each checked user a mail folder with rights.
// A membership that is already as wanted counts as done, so a half-applied state heals. Answers one line
// per failed step (empty when everything succeeded).
std::vector<std::string> ApplyMailUsers(netware::NWConnRef ref, const std::vector<MailUserChoice>& users);

} // namespace kelmo::config
