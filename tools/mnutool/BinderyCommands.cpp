/*
 * Prints the users and groups of a bindery and builds a new one from short text entries.
 * BuildBindery works in two passes: it first sorts every entry into user names and group
 * definitions, then creates all users before any group, so a group may name a user whose entry
 * comes after it. Ids are handed out consecutively in that order. Each user's GROUPS_I'M_IN is
 * filled only after all groups exist, from a map collected while group members were resolved.
 * Names are converted from UTF-8 to code page 1250 on the way in and back on output.
 */
#include "BinderyCommands.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"

using namespace kelmo::base;
using namespace kelmo::menu;

namespace mnutool {

namespace {

// Users take ids first, in entry order, then groups: two users and one group get 01000001,
// 01000002 and 01000003.
constexpr std::uint32_t FirstId = 0x01000001;
// Read by logged-in objects, written by the supervisor, as the bindery creates users and groups.
constexpr std::uint8_t UsualSecurity = 0x31;
constexpr std::uint8_t SetPropertyFlags = 0x02;
constexpr const char* GroupMembers = "GROUP_MEMBERS";
constexpr const char* GroupsImIn = "GROUPS_I'M_IN";

// %08X of a 32-bit value is at most eight characters plus the terminator, so twelve bytes always
// suffice; 0x1000001 prints as 01000001.
std::string IdText(std::uint32_t id) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", id);
    return text;
}

// Objects are listed in the bindery's own order, filtered by type, and counted before any line is
// printed so the heading carries the count.
void PrintType(std::ostream& out, const TBindery& bindery, std::uint8_t type, const char* heading) {
    std::vector<const TBinderyObject*> objects;
    for (std::size_t i = 0; i < bindery.Count(); ++i) {
        if (bindery.Object(i).ObjectType == type) {
            objects.push_back(&bindery.Object(i));
        }
    }
    out << heading << " (" << objects.size() << "):\n";
    for (const TBinderyObject* object : objects) {
        out << "  " << Cp1250ToUtf8(object->ObjectName) << "  (id " << IdText(object->ObjectId) << ")";
        // Only groups print members; an id that names no object in this bindery is shown as its
        // hex id instead of a name.
        if (const TProperty* members = object->FindProperty(GroupMembers); members && type == otGroup) {
            out << " members:";
            for (const std::uint32_t id : members->ObjectIds()) {
                const int index = bindery.IndexOfId(id);
                out << " "
                    << (index < 0 ? IdText(id)
                                  : Cp1250ToUtf8(bindery.Object(static_cast<std::size_t>(index)).ObjectName));
            }
        }
        out << "\n";
    }
}

std::unique_ptr<TBinderyObject> NewObject(std::uint32_t id, std::uint8_t type, const std::string& name) {
    // The length is counted on the code page 1250 bytes, before upper-casing, against
    // MaxObjectName.
    if (name.empty() || name.size() > MaxObjectName) {
        throw std::invalid_argument("a name must have 1 to 47 characters: \"" + Cp1250ToUtf8(name) + "\"");
    }
    auto object = std::make_unique<TBinderyObject>();
    object->ObjectId = id;
    object->ObjectType = type;
    // Names are stored upper-cased, and duplicates and members are matched on that form, so "anna"
    // and "ANNA" are the same user.
    object->ObjectName = UpperCase(name);
    object->ObjectSecurity = UsualSecurity;
    return object;
}

std::unique_ptr<TProperty> SetProperty(const char* name, const std::vector<std::uint32_t>& ids) {
    auto property = std::make_unique<TProperty>();
    property->PropertyName = name;
    property->PropertyFlags = SetPropertyFlags;
    property->PropertySecurity = UsualSecurity;
    property->SetObjectIds(ids);
    return property;
}

// Empty pieces are dropped: "a,,b," gives a and b, and an empty text gives nothing. The loop ends
// at the first position with no further comma.
std::vector<std::string> SplitMembers(const std::string& text) {
    std::vector<std::string> members;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string member = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!member.empty()) {
            members.push_back(member);
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return members;
}

} // namespace

void PrintUsers(std::ostream& out, const TBindery& bindery) {
    PrintType(out, bindery, otUser, "Users");
    PrintType(out, bindery, otGroup, "Groups");
}

TBindery BuildBindery(const std::vector<std::string>& entries) {
    std::vector<std::string> users;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const auto& entry : entries) {
        const std::string text = Utf8ToCp1250(entry);
        // rfind at position 0 tests for the prefix only; "user:" with nothing after it reaches
        // NewObject and fails there on length.
        if (text.rfind("user:", 0) == 0) {
            users.push_back(text.substr(5));
        } else if (text.rfind("group:", 0) == 0) {
            const std::string rest = text.substr(6);
            // Without "=" the whole rest is the group name and the group has no members;
            // "group:STAFF=" also gives none.
            const auto equals = rest.find('=');
            groups.emplace_back(rest.substr(0, equals), equals == std::string::npos
                                                            ? std::vector<std::string>{}
                                                            : SplitMembers(rest.substr(equals + 1)));
        } else {
            throw std::invalid_argument("expected user:NAME or group:NAME=MEMBER,...: \"" + entry + "\"");
        }
    }
    std::uint32_t nextId = FirstId;
    std::map<std::string, TBinderyObject*> userByName;
    std::map<std::uint32_t, std::vector<std::uint32_t>> groupsOfUser;
    std::vector<std::unique_ptr<TBinderyObject>> objects;
    for (const auto& name : users) {
        objects.push_back(NewObject(nextId++, otUser, name));
        // The object is made before the duplicate check, so a name that is both over-long and
        // repeated reports the length.
        if (!userByName.emplace(objects.back()->ObjectName, objects.back().get()).second) {
            throw std::invalid_argument("user given twice: " + Cp1250ToUtf8(name));
        }
    }
    for (const auto& [name, members] : groups) {
        auto group = NewObject(nextId++, otGroup, name);
        std::vector<std::uint32_t> memberIds;
        for (const auto& member : members) {
            // Member names are upper-cased for the lookup because userByName is keyed by the
            // stored upper-case names.
            const auto user = userByName.find(UpperCase(member));
            if (user == userByName.end()) {
                throw std::invalid_argument("group " + Cp1250ToUtf8(name) + ": no user " + Cp1250ToUtf8(member));
            }
            memberIds.push_back(user->second->ObjectId);
            // Collected per user, so a user in two groups gets both group ids, in the order the
            // groups were given.
            groupsOfUser[user->second->ObjectId].push_back(group->ObjectId);
        }
        group->Properties.push_back(SetProperty(GroupMembers, memberIds));
        objects.push_back(std::move(group));
    }
    TBindery bindery;
    for (auto& object : objects) {
        if (object->ObjectType == otUser) {
            // operator[] inserts an empty list for a user in no group, so every user gets a
            // GROUPS_I'M_IN property, possibly empty.
            object->Properties.push_back(SetProperty(GroupsImIn, groupsOfUser[object->ObjectId]));
        }
        bindery.Add(std::move(object));
    }
    return bindery;
}

} // namespace mnutool
