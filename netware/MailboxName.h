#pragma once
// The name of a user's mail folder below SYS:MAIL: the user's object id in upper-case hexadecimal without
// leading zeros ("A0B0C0D" for 0A0B0C0D). The configuration program makes the folder, the mail program and the
// notifier read it, and the server gives its owner the rights in it: one rule for all of them.

#include "netware/NetWareTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace kelmo::netware {

inline constexpr const char* MailVolume = "SYS";
inline constexpr const char* MailFolder = "MAIL";

std::string MailboxName(NWObjectId id);
// The owner whose mail folder has this name (without regard to case); nullopt for any other name.
std::optional<NWObjectId> MailboxOwner(std::string_view folderName);
// "SYS:MAIL\<name>".
std::string MailboxNetWarePath(NWObjectId id);

} // namespace kelmo::netware
