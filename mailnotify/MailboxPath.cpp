#include "mailnotify/MailboxPath.h"

#include <cstdio>

namespace kelmo::mailnotify {

std::string MailboxName(netware::NWObjectId id) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(id));
    std::string name = digits;
    const auto first = name.find_first_not_of('0');
    return first == std::string::npos ? "0" : name.substr(first);
}

std::string MailFolderNetWarePath(netware::NWObjectId id, const std::string& folder) {
    return "SYS:MAIL\\" + MailboxName(id) + "\\" + folder;
}

std::string MailFolderPath(const std::string& serverName, netware::NWObjectId id, const std::string& folder) {
    return "\\\\" + serverName + "\\SYS\\MAIL\\" + MailboxName(id) + "\\" + folder;
}

} // namespace kelmo::mailnotify
