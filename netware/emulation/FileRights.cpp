/*
 * Works out a server's file-system rights from its trustee list. effectiveRights builds the chain
 * of keys from the volume root down to the path, keeps for each identity of the accessor the
 * deepest assignment on that chain, adds the owner's implicit rights in its own mail folder and
 * ORs the results together. isVisible widens this to paths that only have rights below them. The
 * remaining functions map each FileOperation to its right, its refusal code and its name, and turn
 * rights to and from their letter form.
 */
#include "netware/emulation/FileRights.h"

#include "base/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/MailboxName.h"
#include "netware/emulation/ServerState.h"

#include <algorithm>
#include <unordered_map>

namespace kelmo::netware::emulation {

namespace {

// The order of this table fixes each letter's position in rightsText and the letters parseRights
// accepts.
constexpr struct {
    char letter;
    std::uint16_t right;
} RightLetters[] = {{'S', TR_SUPERVISOR}, {'R', TR_READ},   {'W', TR_WRITE},     {'C', TR_CREATE},
                    {'E', TR_ERASE},      {'M', TR_MODIFY}, {'F', TR_FILE_SCAN}, {'A', TR_ACCESS_CONTROL}};

// The trustee keys of the path and of every folder above it, the volume's root first: "SYS:",
// "SYS:PUBLIC", "SYS:PUBLIC\MENU".
std::vector<std::string> levelKeys(const ServerPath& path) {
    // Trustee paths only match if they are stored in exactly this form: the volume as given, then
    // upper-cased components joined by backslashes.
    std::vector<std::string> keys;
    std::string key = path.Volume() + ":";
    keys.push_back(key);
    for (std::size_t i = 0; i < path.Components().size(); ++i) {
        if (i)
            key += '\\';
        key += base::UpperCase(path.Components()[i]);
        keys.push_back(key);
    }
    return keys;
}

bool onVolumeFolder(const ServerPath& path, const char* volume, const char* folder) {
    // The volume is compared exactly and the folder without regard to case.
    return path.Volume() == volume && !path.Components().empty() && base::SameText(path.Components().front(), folder);
}

// The level of SYS:MAIL\<owner> on the path, or 0 when the path is in no mail folder of the accessor.
std::size_t ownMailboxLevel(const Accessor& who, const ServerPath& path) {
    // The result is the index of the owner's key in levelKeys: 0 is "SYS:", 1 is "SYS:MAIL" and 2
    // is "SYS:MAIL\<owner>". Zero can mean none because a mailbox is never the volume root.
    if (!onVolumeFolder(path, MailVolume, MailFolder) || path.Components().size() < 2)
        return 0;
    const auto owner = MailboxOwner(path.Components()[1]);
    return owner && *owner == who.objectId ? 2 : 0;
}

} // namespace

NWCCode refusalOf(FileOperation operation) {
    switch (operation) {
    case FileOperation::Read:
    case FileOperation::Write:
        return NO_OPEN_PRIVILEGE;
    case FileOperation::Create:
        return NO_CREATE_PRIVILEGE;
    case FileOperation::Erase:
        return NO_DELETE_PRIVILEGE;
    case FileOperation::Rename:
        return NO_RENAME_PRIVILEGE;
    case FileOperation::Scan:
        return NO_SEARCH_PRIVILEGE;
    case FileOperation::ReadTrustees:
    case FileOperation::ChangeTrustees:
        return NO_MODIFY_PRIVILEGE;
    }
    // Reached only for a value outside the enumerators handled above.
    return NO_OPEN_PRIVILEGE;
}

std::uint16_t rightNeeded(FileOperation operation) {
    switch (operation) {
    case FileOperation::Read:
        return TR_READ;
    case FileOperation::Write:
        return TR_WRITE;
    case FileOperation::Create:
        return TR_CREATE;
    case FileOperation::Erase:
        return TR_ERASE;
    case FileOperation::Rename:
        return TR_MODIFY;
    case FileOperation::Scan:
        return TR_FILE_SCAN;
    case FileOperation::ReadTrustees:
    case FileOperation::ChangeTrustees:
        return TR_ACCESS_CONTROL;
    }
    // For a value outside the enum the needed mask is every right, so checkRights passes on any
    // one right.
    return AllRights;
}

std::uint16_t effectiveRights(const Accessor& who, const std::vector<Trustee>& trustees, const ServerPath& path) {
    if (!who.authenticated)
        return onVolumeFolder(path, "SYS", "LOGIN") ? ReadAndScan : 0;
    if (who.supervisor)
        return AllRights;
    if (path.Volume() == DosPartitionVolume)
        return 0;
    const std::vector<std::string> keys = levelKeys(path);
    std::unordered_map<std::string_view, std::size_t> levelOf;
    for (std::size_t level = 0; level < keys.size(); ++level)
        levelOf.emplace(keys[level], level);
    // Per trustee the lowest assignment on the way wins: it replaces what the trustee inherits from above.
    struct Held {
        std::size_t level = 0;
        std::uint16_t rights = 0;
        bool assigned = false;
    };
    std::vector<Held> held(who.identities.size());
    // A deeper or equal level replaces what is held, so of two assignments at the same level the
    // later one in the list wins. Example: EVERYONE with RF at SYS:PUBLIC and the user with W at
    // SYS:PUBLIC\MENU give, at SYS:PUBLIC\MENU, W at level 2 and RF at level 1; the union is RWF.
    auto assign = [&](std::size_t identity, std::size_t level, std::uint16_t rights) {
        Held& h = held[identity];
        if (!h.assigned || level >= h.level)
            h = {level, rights, true};
    };
    for (const Trustee& trustee : trustees) {
        const auto level = levelOf.find(trustee.path);
        if (level == levelOf.end())
            continue;
        const auto identity = std::find(who.identities.begin(), who.identities.end(), trustee.objectId);
        if (identity != who.identities.end())
            assign(static_cast<std::size_t>(identity - who.identities.begin()), level->second, trustee.rights);
    }
    // The owner's rights are added at level 2 only when the owner itself has no explicit
    // assignment on that exact key, so an explicit one there overrides them; an assignment for the
    // owner only at SYS:MAIL is replaced by them.
    if (const std::size_t mailbox = ownMailboxLevel(who, path); mailbox != 0) {
        const auto self = std::find(who.identities.begin(), who.identities.end(), who.objectId);
        const bool explicitlyAssigned = std::any_of(trustees.begin(), trustees.end(), [&](const Trustee& t) {
            return t.objectId == who.objectId && t.path == keys[mailbox];
        });
        if (self != who.identities.end() && !explicitlyAssigned)
            assign(static_cast<std::size_t>(self - who.identities.begin()), mailbox, OwnerRights);
    }
    std::uint16_t rights = 0;
    for (const Held& h : held)
        rights |= h.rights;
    // Supervisor expands to every right, and the mask drops any bits outside the eight rights.
    return (rights & TR_SUPERVISOR) ? AllRights : static_cast<std::uint16_t>(rights & AllRights);
}

bool isVisible(const Accessor& who, const std::vector<Trustee>& trustees, const ServerPath& path) {
    if (effectiveRights(who, trustees, path) != 0)
        return true;
    if (!who.authenticated)
        return path.Volume() == "SYS" && path.IsVolumeRoot(); // SYS:LOGIN lies below
    if (path.Volume() == DosPartitionVolume)
        return false;
    // The backslash keeps a sibling such as SYS:PUBLICX from counting as below SYS:PUBLIC, and the
    // size check leaves out the prefix itself.
    std::string prefix = path.Key();
    if (!path.IsVolumeRoot())
        prefix += '\\';
    const auto below = [&](const std::string& key) { return key.size() > prefix.size() && key.starts_with(prefix); };
    for (const Trustee& trustee : trustees)
        if (below(trustee.path) &&
            std::find(who.identities.begin(), who.identities.end(), trustee.objectId) != who.identities.end() &&
            trustee.rights != 0)
            return true;
    // The accessor's own mailbox makes the folders above it visible even with no trustee entry
    // there.
    return below(std::string(MailVolume) + ":" + MailFolder + "\\" + MailboxName(who.objectId));
}

NWCCode checkRights(std::uint16_t rights, FileOperation operation) {
    // rightNeeded returns a single bit for every listed operation, so any overlap means that right
    // is held.
    return (rights & rightNeeded(operation)) ? NW_OK : refusalOf(operation);
}

const char* rightNeededFor(FileOperation operation) {
    switch (operation) {
    case FileOperation::Read:
        return "Read";
    case FileOperation::Write:
        return "Write";
    case FileOperation::Create:
        return "Create";
    case FileOperation::Erase:
        return "Erase";
    case FileOperation::Rename:
        return "Modify";
    case FileOperation::Scan:
        return "File scan";
    case FileOperation::ReadTrustees:
    case FileOperation::ChangeTrustees:
        return "Access control";
    }
    return "";
}

std::string rightsText(std::uint16_t rights) {
    std::string text = "[";
    for (const auto& r : RightLetters)
        text += (rights & r.right) ? r.letter : ' ';
    return text + "]";
}

bool parseRights(const std::string& text, std::uint16_t& rights) {
    const std::string upper = base::UpperCase(text);
    // "ALL" is tested first because 'L' is not a right letter and would make the loop fail. "N"
    // alone means none; in "RN" the 'N' is unknown and rejected. An empty string gives none, and
    // repeated letters are harmless.
    if (upper == "ALL") {
        rights = AllRights;
        return true;
    }
    std::uint16_t result = 0;
    if (upper != "N") {
        for (char c : upper) {
            const auto found = std::find_if(std::begin(RightLetters), std::end(RightLetters),
                                            [&](const auto& r) { return r.letter == c; });
            if (found == std::end(RightLetters))
                return false;
            result |= found->right;
        }
    }
    rights = result;
    return true;
}

std::vector<Trustee> defaultTrustees(NWObjectId everyoneGroup) {
    // Each entry is path, trustee object and rights, in that order.
    return {{"SYS:LOGIN", everyoneGroup, ReadAndScan}, {"SYS:PUBLIC", everyoneGroup, ReadAndScan}};
}

} // namespace kelmo::netware::emulation
