#pragma once
// Where a user's mail lies on a server: SYS:MAIL\<object id in upper-case hexadecimal without leading
// zeros>\<folder>. The configuration program creates the user's directory; the folders inside it are the
// mail program's, and the notifier reads RECEIVED.

#include "netware/NetWareTypes.h"

#include <string>

namespace kelmo::mailnotify {

inline constexpr const char* ReceivedFolder = "RECEIVED";

// "A0B0C0D" for the id 0A0B0C0D.
std::string MailboxName(netware::NWObjectId id);
// "SYS:MAIL\A0B0C0D\RECEIVED", as the client's directory calls take it.
std::string MailFolderNetWarePath(netware::NWObjectId id, const std::string& folder);
// "\\SERVER\SYS\MAIL\A0B0C0D\RECEIVED".
std::string MailFolderPath(const std::string& serverName, netware::NWObjectId id, const std::string& folder);

} // namespace kelmo::mailnotify
