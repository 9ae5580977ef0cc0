#pragma once
// The bindery of an emulated server: objects, their properties and set members. Reading needs a
// logged-in connection for values and scans; every change needs a supervisor.
//
// A scan walks the bindery as it was at its first step, as a scan through a directory handle walks the
// folder it had: each step that follows on from the one before (same handle, pattern and type, lastId the
// object that step answered) is answered from there; any other step reads the bindery afresh.

#include "netware/NetWareClient.h"
#include "netware/emulation/ServerAccess.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace kelmo::netware::emulation {

class BinderyCalls {
public:
    explicit BinderyCalls(const ServerAccess& access);

    NWCCode scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type, NWObjectId& lastId,
                       BinderyObject& object);
    NWCCode objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) const;
    NWCCode objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) const;
    NWCCode createObject(NWConnHandle handle, const std::string& name, std::uint16_t type, std::uint8_t flags,
                         std::uint8_t security) const;
    NWCCode deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) const;
    NWCCode createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                           const std::string& property, std::uint8_t flags, std::uint8_t security) const;
    NWCCode writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                               const std::string& property, int segment, const PropertySegment& data,
                               bool moreSegments) const;
    NWCCode readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                              const std::string& property, int segment, PropertySegment& data, bool& moreSegments,
                              std::uint8_t& flags) const;
    NWCCode addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                           const std::string& property, const std::string& member, std::uint16_t memberType) const;
    NWCCode deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                const std::string& property, const std::string& member, std::uint16_t memberType) const;
    NWCCode isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                          const std::string& property, const std::string& member, std::uint16_t memberType) const;

    // Drops what the scans of a connection handle being closed kept.
    void forgetConnection(NWConnHandle handle);

private:
    // Where a handle's scan stands: the objects matching its pattern and type in the state it read at its
    // first step, ordered by id, so that a step costs neither a read of the server nor a pass over the bindery.
    struct ScanCursor {
        std::shared_ptr<const ServerState> state; // holds what matches points into
        std::string pattern;
        std::uint16_t type = 0;
        std::vector<const ServerObject*> matches;
        std::size_t next = 0;
        NWObjectId last = NoObjectId;
        bool continues(const std::string& p, std::uint16_t t, NWObjectId lastId) const {
            return last != NoObjectId && lastId == last && type == t && pattern == p;
        }
    };
    static void rebuild(ScanCursor& cursor, std::shared_ptr<const ServerState> state, const std::string& pattern,
                        std::uint16_t type);
    // Answers the match at position and moves the cursor past it; NO_SUCH_OBJECT past the last.
    static NWCCode step(ScanCursor& cursor, std::size_t position, NWObjectId& lastId, BinderyObject& object);

    // A change to a set property's members, handed the id of the member object the call names.
    using MembersChange = std::function<NWCCode(std::vector<NWObjectId>& members, NWObjectId member)>;
    NWCCode changeSetMembers(NWConnHandle handle, const std::string& object, std::uint16_t type,
                             const std::string& property, const std::string& member, std::uint16_t memberType,
                             const MembersChange& change) const;

    const ServerAccess& access;
    std::mutex mutex; // the cursors
    std::map<NWConnHandle, ScanCursor> cursors;
};

} // namespace kelmo::netware::emulation
