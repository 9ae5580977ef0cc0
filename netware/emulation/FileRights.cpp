#include "netware/emulation/FileRights.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NameRules.h"

#include <charconv>
#include <optional>

namespace kelmo::netware::emulation {

namespace {

bool under(const std::string& volume, const std::vector<std::string>& components, const char* wantedVolume,
           const char* folder) {
    return sameName(volume, wantedVolume) && !components.empty() && sameName(components.front(), folder);
}

// The owner of a mailbox folder SYS:MAIL\<id>; nullopt for SYS:MAIL itself or a name that is no id.
std::optional<NWObjectId> mailboxOwner(const std::string& volume, const std::vector<std::string>& components) {
    if (!under(volume, components, "SYS", "MAIL") || components.size() < 2)
        return std::nullopt;
    const std::string& name = components[1];
    NWObjectId id = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id, 16);
    if (name.empty() || error != std::errc() || end != name.data() + name.size())
        return std::nullopt;
    return id;
}

} // namespace

NWCCode checkFileAccess(const Accessor& who, const std::string& volume, const std::vector<std::string>& components,
                        FileAccess access) {
    const NWCCode refused = access == FileAccess::Read ? ACCESS_DENIED : NO_OPEN_PRIVILEGE;
    if (!who.authenticated)
        return access == FileAccess::Read && under(volume, components, "SYS", "LOGIN") ? NW_OK : refused;
    if (who.supervisor)
        return NW_OK;
    if (sameName(volume, DosPartitionVolume))
        return refused;
    if (const auto owner = mailboxOwner(volume, components); owner && *owner != who.objectId)
        return refused;
    if (access == FileAccess::Write && under(volume, components, "SYS", "SYSTEM"))
        return refused;
    return NW_OK;
}

} // namespace kelmo::netware::emulation
