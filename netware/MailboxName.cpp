#include "netware/MailboxName.h"

#include "base/Cp1250Text.h"

#include <charconv>
#include <cstdio>

namespace kelmo::netware {

std::string MailboxName(NWObjectId id) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(id));
    return digits;
}

std::optional<NWObjectId> MailboxOwner(std::string_view folderName) {
    NWObjectId id = 0;
    const char* end = folderName.data() + folderName.size();
    const auto [stop, error] = std::from_chars(folderName.data(), end, id, 16);
    if (folderName.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    // "01A" is another folder than "1A": only the name the rule gives belongs to the owner.
    if (MailboxName(id) != base::UpperCase(folderName))
        return std::nullopt;
    return id;
}

std::string MailboxNetWarePath(NWObjectId id) {
    return std::string(MailVolume) + ":" + MailFolder + "\\" + MailboxName(id);
}

} // namespace kelmo::netware
