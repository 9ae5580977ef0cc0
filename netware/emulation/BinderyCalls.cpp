/*
 * Serves the bindery calls of an emulated server on top of ServerAccess. Reads run as callbacks of
 * readServer or readServerLoggedIn against a ServerState, and changes run as callbacks of
 * supervisorChange that edit the state. Every call answers with a completion code. The templates
 * findProperty and findSetAndMember let reads and changes share one lookup order and one set of
 * codes. Scans keep a ScanCursor per connection handle under the mutex: a step that follows the
 * last one is answered from the cursor's id-sorted matches, and any other step rebuilds from a
 * freshly read state and resumes after lastId.
 */
#include "netware/emulation/BinderyCalls.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NameRules.h"

#include <algorithm>

namespace kelmo::netware::emulation {

namespace {

// Longest object name taken; property names share the character rules but are held to
// MaxPropertyName.
constexpr std::size_t MaxObjectName = 47;
constexpr std::size_t MaxPropertyName = 15;

bool validObjectName(const std::string& name) {
    return !name.empty() && name.size() <= MaxObjectName && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == '/' || c == '\\' || c == ':' ||
               c == ',' || c == ';';
    });
}

// A property of a bindery object, or the completion code naming what is missing. A template so that one
// lookup serves a state being read and one being changed.
template <typename State, typename PropertyType>
NWCCode findProperty(State& state, const std::string& object, std::uint16_t type, const std::string& name,
                     PropertyType*& property) {
    // The object is looked up first, so a missing object answers NO_SUCH_OBJECT whatever the
    // property name is.
    auto* o = state.findBinderyObject(object, type);
    if (!o)
        return NO_SUCH_OBJECT;
    // property is written even when the lookup fails (it is then null), so callers must test the
    // code returned, not the pointer.
    property = o->findProperty(name);
    return property ? NW_OK : NO_SUCH_PROPERTY;
}

// The set property of a bindery object and the id of the object named as its member. A missing member
// answers as a missing object does.
template <typename State, typename PropertyType>
NWCCode findSetAndMember(State& state, const std::string& object, std::uint16_t type, const std::string& property,
                         const std::string& member, std::uint16_t memberType, PropertyType*& set,
                         NWObjectId& memberId) {
    // The member is checked before the object and property, so a missing member and a missing
    // object give the same NO_SUCH_OBJECT.
    const auto* m = state.findBinderyObject(member, memberType);
    if (!m)
        return NO_SUCH_OBJECT;
    if (const NWCCode code = findProperty(state, object, type, property, set))
        return code;
    // memberId is filled before the set check, so it is already written when NOT_SET_PROPERTY
    // comes back.
    memberId = m->id;
    return set->isSet() ? NW_OK : NOT_SET_PROPERTY;
}

// A set property's members as ids of four bytes, most significant first, 32 to a segment.
std::vector<PropertySegment> memberSegments(const std::vector<NWObjectId>& members) {
    std::vector<PropertySegment> segments;
    for (std::size_t i = 0; i < members.size(); ++i) {
        // A new value-initialized segment starts at every 32nd member; slots past the last member
        // keep what PropertySegment{} holds.
        if (i % 32 == 0)
            segments.push_back(PropertySegment{});
        for (int b = 0; b < 4; ++b)
            segments.back()[(i % 32) * 4 + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(members[i] >> (24 - 8 * b));
    }
    return segments;
}

} // namespace

// Only a reference to access is kept, so the ServerAccess must outlive this object.
BinderyCalls::BinderyCalls(const ServerAccess& access_) : access(access_) {}

// Keeps the objects of the given type (OT_WILD takes every type) that lie in the bindery contexts
// and match the pattern, then sorts them by id so that upper_bound can find where to resume.
void BinderyCalls::rebuild(ScanCursor& cursor, std::shared_ptr<const ServerState> state, const std::string& pattern,
                           std::uint16_t type) {
    cursor.matches.clear();
    const auto contexts = state->binderyContexts();
    for (const ServerObject& o : state->objects)
        if ((type == OT_WILD || o.type == type) && state->inBindery(o, contexts) && matchesPattern(pattern, o.name))
            cursor.matches.push_back(&o);
    std::sort(cursor.matches.begin(), cursor.matches.end(),
              [](const ServerObject* a, const ServerObject* b) { return a->id < b->id; });
    // The cursor takes ownership of the state only after matches is filled; the pointers in
    // matches point into that state, and holding it keeps them valid.
    cursor.state = std::move(state);
    cursor.pattern = pattern;
    cursor.type = type;
    // With last cleared, continues() stays false until step() answers an object.
    cursor.next = 0;
    cursor.last = NoObjectId;
}

// When lastId equals the id the cursor last answered, and the pattern and type are the same, the
// step is served from the cursor without reading the server. Otherwise the state is read afresh
// and the scan resumes after lastId. Example: matches 5, 9, 12 with lastId 9 answers 12; lastId 7,
// which is not in the list, answers 9.
NWCCode BinderyCalls::scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type,
                                 NWObjectId& lastId, BinderyObject& object) {
    {
        std::lock_guard lock(mutex);
        if (const auto it = cursors.find(handle); it != cursors.end() && it->second.continues(pattern, type, lastId))
            return step(it->second, it->second.next, lastId, object);
    }
    // The server is read with the mutex released, so a slow read does not hold up other handles'
    // scans.
    Session session;
    std::shared_ptr<const ServerState> state;
    // A scan answers whether each object has properties: it reads them too.
    if (const NWCCode code = access.loggedInState(handle, session, state, StatePart::Everything))
        return code;
    std::lock_guard lock(mutex);
    // operator[] creates a cursor the first time a handle scans; forgetConnection erases it.
    ScanCursor& cursor = cursors[handle];
    rebuild(cursor, std::move(state), pattern, type);
    const auto& matches = cursor.matches;
    const auto successor = [](NWObjectId id, const ServerObject* o) { return id < o->id; };
    // A NoObjectId lastId starts from the first match instead of going through upper_bound.
    const auto position =
        lastId == NoObjectId ? matches.begin() : std::upper_bound(matches.begin(), matches.end(), lastId, successor);
    return step(cursor, static_cast<std::size_t>(position - matches.begin()), lastId, object);
}

NWCCode BinderyCalls::step(ScanCursor& cursor, std::size_t position, NWObjectId& lastId, BinderyObject& object) {
    if (position >= cursor.matches.size()) {
        cursor.last = NoObjectId; // the scan is over; asking again starts afresh
        return NO_SUCH_OBJECT;
    }
    const ServerObject& next = *cursor.matches[position];
    // The name is upper-cased, and the last field reports whether the object has any property.
    object = {next.id, upperCase(next.name), next.type, next.flags, next.security, !next.properties.empty()};
    lastId = next.id;
    cursor.next = position + 1;
    cursor.last = next.id;
    return NW_OK;
}

// Called when a connection handle closes, so its cursor and the state the cursor holds are
// released.
void BinderyCalls::forgetConnection(NWConnHandle handle) {
    std::lock_guard lock(mutex);
    cursors.erase(handle);
}

// Goes through readServer rather than readServerLoggedIn and reads only the Objects part.
NWCCode BinderyCalls::objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) const {
    return access.readServer(
        handle,
        [&](const ServerState& state) {
            const ServerObject* o = state.findBinderyObject(name, type);
            if (!o)
                return NO_SUCH_OBJECT;
            id = o->id;
            return NW_OK;
        },
        StatePart::Objects);
}

NWCCode BinderyCalls::objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) const {
    return access.readServer(
        handle,
        [&](const ServerState& state) {
            const ServerObject* o = state.findObject(id);
            // An object outside the bindery contexts answers as missing, just as an unknown id
            // does.
            if (!o || !state.inBindery(*o))
                return NO_SUCH_OBJECT;
            name = upperCase(o->name);
            type = o->type;
            return NW_OK;
        },
        StatePart::Objects);
}

NWCCode BinderyCalls::createObject(NWConnHandle handle, const std::string& name, std::uint16_t type, std::uint8_t flags,
                                   std::uint8_t security) const {
    // Names are checked before any server access, so a bad name fails with INVALID_NAME even
    // without supervisor rights. OT_WILD is refused because a scan for it matches every type.
    if (!validObjectName(name) || type == OT_WILD || type == 0)
        return INVALID_NAME;
    return access.supervisorChange(
        handle,
        [&](ServerState& state) {
            // Only the same name with the same type clashes; one name may exist under several
            // types.
            if (state.findBinderyObject(name, type))
                return OBJECT_EXISTS;
            ServerObject object;
            object.id = state.allocateId();
            // Stored upper-cased, just as scans and objectName answer names.
            object.name = upperCase(name);
            object.type = type;
            object.flags = flags;
            object.security = security;
            state.objects.push_back(object);
            return NW_OK;
        },
        StatePart::Objects);
}

// Needs the whole state because the id is also taken out of every property's member list and every
// trustee entry, so no set or trustee keeps pointing at the deleted object.
NWCCode BinderyCalls::deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) const {
    return access.supervisorChange(
        handle,
        [&](ServerState& state) {
            ServerObject* object = state.findBinderyObject(name, type);
            if (!object)
                return NO_SUCH_OBJECT;
            // The id is copied first because erase_if invalidates the object pointer.
            const NWObjectId id = object->id;
            std::erase_if(state.objects, [&](const ServerObject& o) { return o.id == id; });
            for (auto& o : state.objects)
                for (auto& p : o.properties)
                    std::erase(p.members, id);
            std::erase_if(state.trustees, [&](const Trustee& t) { return t.objectId == id; });
            return NW_OK;
        },
        StatePart::Everything);
}

NWCCode BinderyCalls::createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                     const std::string& property, std::uint8_t flags, std::uint8_t security) const {
    // Same characters as object names, at most 15 long: "PASSWORD" passes, while a 16-character
    // name gives INVALID_NAME.
    if (!validObjectName(property) || property.size() > MaxPropertyName)
        return INVALID_NAME;
    return access.supervisorChange(
        handle,
        [&](ServerState& state) {
            ServerObject* o = state.findBinderyObject(object, type);
            if (!o)
                return NO_SUCH_OBJECT;
            if (o->findProperty(property))
                return PROPERTY_EXISTS;
            Property p;
            p.name = upperCase(property);
            p.flags = flags;
            p.security = security;
            o->properties.push_back(p);
            return NW_OK;
        },
        StatePart::Everything);
}

NWCCode BinderyCalls::writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                         const std::string& property, int segment, const PropertySegment& data,
                                         bool moreSegments) const {
    return access.supervisorChange(
        handle,
        [&](ServerState& state) {
            Property* p = nullptr;
            if (const NWCCode code = findProperty(state, object, type, property, p))
                return code;
            // A set property's value is its member list, so it cannot be written as segments.
            if (p->isSet())
                return INVALID_PARAMETER;
            // Segments are numbered 1 to 255 and may grow by at most one at a time: with two
            // stored, segment 3 appends and segment 4 gives NO_SUCH_SEGMENT.
            if (segment < 1 || segment > 255 || static_cast<std::size_t>(segment) > p->segments.size() + 1)
                return NO_SUCH_SEGMENT;
            const auto index = static_cast<std::size_t>(segment - 1);
            if (index == p->segments.size())
                p->segments.push_back(data);
            else
                p->segments[index] = data;
            // A final write truncates: writing segment 1 with moreSegments false to a
            // three-segment property leaves one segment.
            if (!moreSegments)
                p->segments.resize(index + 1);
            return NW_OK;
        },
        StatePart::Everything);
}

NWCCode BinderyCalls::readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, int segment, PropertySegment& data,
                                        bool& moreSegments, std::uint8_t& flags) const {
    return access.readServerLoggedIn(
        handle,
        [&](const ServerState& state) {
            const Property* p = nullptr;
            if (const NWCCode code = findProperty(state, object, type, property, p))
                return code;
            // A set property's segments are rebuilt from its members on each read, so they always
            // show the current members.
            const std::vector<PropertySegment> segments = p->isSet() ? memberSegments(p->members) : p->segments;
            if (segment < 1 || static_cast<std::size_t>(segment) > segments.size())
                return NO_SUCH_SEGMENT;
            data = segments[static_cast<std::size_t>(segment - 1)];
            // Of three segments, reading segment 2 reports more and reading segment 3 does not.
            moreSegments = static_cast<std::size_t>(segment) < segments.size();
            flags = p->flags;
            return NW_OK;
        },
        StatePart::Everything);
}

// Finds the set and the member's id, then hands the live member list to change inside the
// supervisor's change of the state.
NWCCode BinderyCalls::changeSetMembers(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                       const std::string& property, const std::string& member, std::uint16_t memberType,
                                       const MembersChange& change) const {
    return access.supervisorChange(
        handle,
        [&](ServerState& state) {
            Property* set = nullptr;
            NWObjectId id = 0;
            if (const NWCCode code = findSetAndMember(state, object, type, property, member, memberType, set, id))
                return code;
            return change(set->members, id);
        },
        StatePart::Everything);
}

NWCCode BinderyCalls::addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                     const std::string& property, const std::string& member,
                                     std::uint16_t memberType) const {
    // Each id appears at most once in a set; adding it again answers MEMBER_ALREADY_EXISTS.
    return changeSetMembers(handle, object, type, property, member, memberType, [](auto& members, NWObjectId id) {
        if (std::find(members.begin(), members.end(), id) != members.end())
            return MEMBER_ALREADY_EXISTS;
        members.push_back(id);
        return NW_OK;
    });
}

NWCCode BinderyCalls::deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                          const std::string& property, const std::string& member,
                                          std::uint16_t memberType) const {
    // Only the first occurrence is erased, and the add rule above keeps at most one.
    return changeSetMembers(handle, object, type, property, member, memberType, [](auto& members, NWObjectId id) {
        const auto it = std::find(members.begin(), members.end(), id);
        if (it == members.end())
            return NO_SUCH_MEMBER;
        members.erase(it);
        return NW_OK;
    });
}

NWCCode BinderyCalls::isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                    const std::string& property, const std::string& member,
                                    std::uint16_t memberType) const {
    // Needs a logged-in connection, unlike objectId and objectName.
    return access.readServerLoggedIn(
        handle,
        [&](const ServerState& state) {
            const Property* set = nullptr;
            NWObjectId id = 0;
            if (const NWCCode code = findSetAndMember(state, object, type, property, member, memberType, set, id))
                return code;
            return std::find(set->members.begin(), set->members.end(), id) != set->members.end() ? NW_OK
                                                                                                 : NO_SUCH_MEMBER;
        },
        StatePart::Everything);
}

} // namespace kelmo::netware::emulation
