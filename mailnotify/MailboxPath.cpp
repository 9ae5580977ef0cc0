#include "mailnotify/MailboxPath.h"

#include "netware/MailboxName.h"

namespace kelmo::mailnotify {

std::string MailboxName(netware::NWObjectId id) {
    return netware::MailboxName(id);
}

std::string MailFolderNetWarePath(netware::NWObjectId id, const std::string& folder) {
    return netware::MailboxNetWarePath(id) + "\\" + folder;
}

std::string MailFolderPath(const std::string& serverName, netware::NWObjectId id, const std::string& folder) {
    return "\\\\" + serverName + "\\SYS\\MAIL\\" + MailboxName(id) + "\\" + folder;
}

} // namespace kelmo::mailnotify
