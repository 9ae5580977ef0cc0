/*
 * Makes bindery users members of the mail group and gives them mail folders. Applier runs the
 * steps in a fixed order: EnsureGroup, then GrantGroupRight, which needs the group's object id,
 * then for each user either Join and GiveFolder or Leave. Each step opens its own connection
 * through StepHandle, and a failing step adds a line to failures without stopping later steps.
 * IsMailUser reads the user's SECURITY_EQUALS set, which Join fills last and Leave clears last, so
 * a join that stopped halfway does not count as membership and a leave that stopped halfway still
 * does.
 */
#include "config/server/MailUsers.h"

#include "netware/CompletionCodes.h"
#include "netware/MailboxName.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace kelmo::config {

using namespace kelmo::netware;

namespace {

constexpr const char* GroupsImIn = "GROUPS_I'M_IN";
constexpr const char* GroupMembers = "GROUP_MEMBERS";
constexpr const char* SecurityEquals = "SECURITY_EQUALS";
constexpr const char* Identification = "IDENTIFICATION";

// A connection handle for one step, closed on every exit path.
class StepHandle {
public:
    // The handle is valid only when the open answered NW_OK, so only then does the destructor
    // close it; copying is removed so a handle cannot be closed twice.
    explicit StepHandle(NWConnRef ref) { code = Client().openConnection(ref, handle); }
    ~StepHandle() {
        if (code == NW_OK)
            Client().closeConnection(handle);
    }
    StepHandle(const StepHandle&) = delete;
    StepHandle& operator=(const StepHandle&) = delete;
    NWCCode code = NW_OK;
    NWConnHandle handle = 0;
};

class Applier {
public:
    explicit Applier(NWConnRef connection) : ref(connection) {}

    // An existing group is accepted, and so is an existing GROUP_MEMBERS set; only a group made
    // here gets its identification written.
    void EnsureGroup() {
        StepHandle step(ref);
        if (!Check(step.code, "otwarcie połączenia"))
            return;
        const NWCCode created =
            Client().createObject(step.handle, MailGroupName, OT_GROUP, BF_STATIC, MailGroupSecurity);
        if (created != NW_OK && created != OBJECT_EXISTS) {
            Check(created, std::string("utworzenie grupy ") + MailGroupName);
            return;
        }
        if (created == NW_OK)
            WriteIdentification(step.handle);
        const NWCCode members = Client().createProperty(step.handle, MailGroupName, OT_GROUP, GroupMembers,
                                                        BF_STATIC | BF_SET, MailGroupSecurity);
        if (members != PROPERTY_EXISTS)
            Check(members, std::string("utworzenie właściwości ") + GroupMembers);
    }

    void GrantGroupRight() {
        StepHandle step(ref);
        if (!Check(step.code, "otwarcie połączenia"))
            return;
        NWObjectId id = 0;
        if (!Check(Client().objectId(step.handle, MailGroupName, OT_GROUP, id), "odszukanie grupy"))
            return;
        // A folder that already exists is accepted. The group's trustee right is tried even when
        // making the folder failed, and each failure gives its own line.
        const NWCCode folder = Client().createDirectory(step.handle, 0, MailRoot, MailFolderAccessMask);
        if (folder != FILE_EXISTS)
            Check(folder, std::string("utworzenie katalogu ") + MailRoot);
        Check(Client().addTrustee(step.handle, 0, MailRoot, id, MailGroupRights),
              std::string("prawa grupy do ") + MailRoot);
    }

    void Apply(const MailUserChoice& user) {
        // GiveFolder runs even when Join failed, since Join's result is not looked at.
        if (user.checked) {
            Join(user.name);
            GiveFolder(user.name);
        } else {
            Leave(user.name);
        }
    }

    std::vector<std::string> failures;

private:
    bool Check(NWCCode code, const std::string& what) {
        if (code == NW_OK)
            return true;
        failures.push_back(what + ": " + NetWareErrorText(code));
        return false;
    }

    void WriteIdentification(NWConnHandle handle) {
        const NWCCode created = Client().createProperty(handle, MailGroupName, OT_GROUP, Identification,
                                                        BF_STATIC | BF_ITEM, MailGroupSecurity);
        if (created != NW_OK && created != PROPERTY_EXISTS) {
            Check(created, std::string("utworzenie właściwości ") + Identification);
            return;
        }
        // The segment starts zeroed and takes the text with its terminating zero, so the rest
        // stays zero; the text must fit the segment.
        PropertySegment segment{};
        std::memcpy(segment.data(), MailGroupIdentification, std::strlen(MailGroupIdentification) + 1);
        Check(Client().writePropertyValue(handle, MailGroupName, OT_GROUP, Identification, 1, segment, false),
              std::string("zapis właściwości ") + Identification);
    }

    // One membership change, with "already so" counted as done.
    bool SetMember(bool add, const std::string& object, std::uint16_t type, const char* property,
                   const std::string& member, std::uint16_t memberType) {
        StepHandle step(ref);
        if (!Check(step.code, "otwarcie połączenia"))
            return false;
        NWCCode code = add ? Client().addObjectToSet(step.handle, object, type, property, member, memberType)
                           : Client().deleteObjectFromSet(step.handle, object, type, property, member, memberType);
        if (add && code == NO_SUCH_PROPERTY) {
            // An account made without its membership sets (as SUPERVISOR may be) gets the set first.
            const std::uint8_t security = std::string_view(property) == SecurityEquals ? 0x32 : MailGroupSecurity;
            if (Client().createProperty(step.handle, object, type, property, BF_STATIC | BF_SET, security) == NW_OK)
                code = Client().addObjectToSet(step.handle, object, type, property, member, memberType);
        }
        // Already so: a member to add, or no member (or no such set at all) to remove.
        if (add ? code == MEMBER_ALREADY_EXISTS : code == NO_SUCH_MEMBER || code == NO_SUCH_PROPERTY)
            return true;
        return Check(code, object + " " + property);
    }

    void Join(const std::string& user) {
        // The three changes are chained with &&, so after a failed one the rest are skipped. The
        // next apply repeats them, and the earlier ones then count as done.
        SetMember(true, user, OT_USER, GroupsImIn, MailGroupName, OT_GROUP) &&
            SetMember(true, MailGroupName, OT_GROUP, GroupMembers, user, OT_USER) &&
            SetMember(true, user, OT_USER, SecurityEquals, MailGroupName, OT_GROUP);
    }

    void Leave(const std::string& user) {
        SetMember(false, user, OT_USER, GroupsImIn, MailGroupName, OT_GROUP) &&
            SetMember(false, MailGroupName, OT_GROUP, GroupMembers, user, OT_USER) &&
            SetMember(false, user, OT_USER, SecurityEquals, MailGroupName, OT_GROUP);
    }

    void GiveFolder(const std::string& user) {
        StepHandle step(ref);
        if (!Check(step.code, "otwarcie połączenia"))
            return;
        NWObjectId id = 0;
        if (!Check(Client().objectId(step.handle, user, OT_USER, id), user))
            return;
        const std::string folder = std::string(MailRoot) + "\\" + MailFolderName(id);
        Client().createDirectory(step.handle, 0, folder, MailFolderAccessMask); // an existing folder is fine
        Check(Client().addTrustee(step.handle, 0, folder, id, MailUserRights), "prawa do " + folder);
    }

    NWConnRef ref;
};

} // namespace

std::string MailFolderName(NWObjectId id) {
    return MailboxName(id);
}

// The scan continues from the last id returned and stops at the first answer other than NW_OK,
// whether the end of the list or an error. A connection that cannot be opened gives an empty list,
// as does a server without users.
std::vector<std::string> ListBinderyUsers(NWConnRef ref) {
    std::vector<std::string> users;
    StepHandle step(ref);
    if (step.code != NW_OK)
        return users;
    NWObjectId last = NoObjectId;
    BinderyObject object;
    while (Client().scanObject(step.handle, "*", OT_USER, last, object) == NW_OK) {
        users.push_back(object.name);
        last = object.id;
    }
    return users;
}

// Also false when the connection cannot be opened or the query fails for any reason.
bool IsMailUser(NWConnRef ref, const std::string& user) {
    StepHandle step(ref);
    return step.code == NW_OK &&
           Client().isObjectInSet(step.handle, user, OT_USER, SecurityEquals, MailGroupName, OT_GROUP) == NW_OK;
}

// EnsureGroup comes first because GrantGroupRight looks up the group's id, and both run before the
// users so the group exists for their memberships. The failures of all steps are answered
// together.
std::vector<std::string> ApplyMailUsers(NWConnRef ref, const std::vector<MailUserChoice>& users) {
    Applier applier(ref);
    applier.EnsureGroup();
    applier.GrantGroupRight();
    for (const MailUserChoice& user : users)
        applier.Apply(user);
    return applier.failures;
}

} // namespace kelmo::config
