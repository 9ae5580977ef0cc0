#pragma once
// The client API served by the emulated network. Every call reads the workstation and server state
// afresh (under their locks), so several programs can use one network at once. Connection handles,
// directory handles and NDS contexts belong to the process, as with a real client.

#include "netware/NetWareClient.h"
#include "netware/emulation/FileLocks.h"
#include "netware/emulation/FileRights.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/Workstation.h"

#include <map>
#include <mutex>

namespace kelmo::netware::emulation {

class EmulatedNetWare : public NetWareClient {
public:
    EmulatedNetWare(std::filesystem::path networkRoot, std::filesystem::path workstationFile);
    static std::unique_ptr<EmulatedNetWare> fromEnvironment();

    const Network& network() const { return net; }
    const Workstation& workstation() const { return station; }
    // How many objects one listSubordinates call answers at most (the result buffer's capacity).
    void setListBatchSize(std::size_t size) { listBatch = size == 0 ? 1 : size; }

    NWCCode scanConnections(std::uint32_t& scanState, NWConnRef& ref) override;
    NWCCode connectionInfo(NWConnRef ref, ConnectionInfo& info) override;
    NWCCode connectionInfoByHandle(NWConnHandle handle, ConnectionInfo& info) override;
    NWCCode connectionNumber(NWConnRef ref, ConnInfoItem item, std::uint32_t& value) override;
    NWCCode handleNumber(NWConnHandle handle, ConnInfoItem item, std::uint32_t& value) override;
    NWCCode connectionText(NWConnRef ref, ConnInfoItem item, std::string& text) override;
    NWCCode handleText(NWConnHandle handle, ConnInfoItem item, std::string& text) override;
    NWCCode openConnection(NWConnRef ref, NWConnHandle& handle) override;
    NWCCode closeConnection(NWConnHandle handle) override;
    NWCCode connRefOfHandle(NWConnHandle handle, NWConnRef& ref) override;
    NWCCode preferredServer(std::string& serverName) override;
    NWCCode preferredTree(std::string& treeName) override;

    NWCCode networkServers(std::vector<std::string>& names) override;
    NWCCode attachToServer(const std::string& serverName, NWConnRef& ref) override;
    NWCCode login(NWConnRef ref, const std::string& userName, const std::string& password) override;
    NWCCode logout(NWConnRef ref) override;
    NWCCode detach(NWConnRef ref) override;

    NWCCode driveStatus(int drive, DriveMapping& mapping) override;
    NWCCode mapDrive(int drive, NWConnHandle handle, const std::string& path) override;
    NWCCode deleteDriveMapping(int drive) override;

    NWCCode serverName(NWConnHandle handle, std::string& name) override;
    NWCCode volumeNumber(NWConnHandle handle, const std::string& volume, int& number) override;
    NWCCode volumeName(NWConnHandle handle, int number, std::string& volume) override;
    NWCCode volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                             std::vector<std::uint8_t>& nameSpaces) override;
    NWCCode allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                              NWDirHandle& dirHandle) override;
    NWCCode releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) override;
    NWCCode scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                           std::uint32_t searchAttributes, std::int32_t& sequence, const std::string& pattern,
                           DirEntry& entry) override;
    NWCCode createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                            std::uint8_t accessMask) override;
    NWCCode addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                       std::uint16_t rights) override;
    NWCCode trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) override;
    NWCCode parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle, std::string& volume,
                            std::string& directory) override;
    NWCCode parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) override;
    NWCCode localPath(const std::string& path, std::string& hostPath) override;
    NWCCode readFile(const std::string& path, std::string& content) override;
    NWCCode writeFile(const std::string& path, const std::string& content) override;
    NWCCode lockFile(const std::string& path) override;
    NWCCode unlockFile(const std::string& path) override;

    NWCCode scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type, NWObjectId& lastId,
                       BinderyObject& object) override;
    NWCCode objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) override;
    NWCCode objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) override;
    NWCCode createObject(NWConnHandle handle, const std::string& name, std::uint16_t type, std::uint8_t flags,
                         std::uint8_t security) override;
    NWCCode deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) override;
    NWCCode createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                           const std::string& property, std::uint8_t flags, std::uint8_t security) override;
    NWCCode writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                               const std::string& property, int segment, const PropertySegment& data,
                               bool moreSegments) override;
    NWCCode readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                              const std::string& property, int segment, PropertySegment& data, bool& moreSegments,
                              std::uint8_t& flags) override;
    NWCCode addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                           const std::string& property, const std::string& member, std::uint16_t memberType) override;
    NWCCode deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                const std::string& property, const std::string& member,
                                std::uint16_t memberType) override;
    NWCCode isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                          const std::string& property, const std::string& member, std::uint16_t memberType) override;

    NWCCode setPreferredTree(const std::string& treeName) override;
    NWCCode createContext(NWDSContext& context) override;
    NWCCode freeContext(NWDSContext context) override;
    NWCCode contextFlags(NWDSContext context, std::uint32_t& flags) override;
    NWCCode setContextFlags(NWDSContext context, std::uint32_t flags) override;
    NWCCode nameContext(NWDSContext context, std::string& name) override;
    NWCCode setNameContext(NWDSContext context, const std::string& name) override;
    NWCCode listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                             std::int32_t& iteration, std::vector<NDSObjectInfo>& objects) override;
    NWCCode mapIdToName(NWDSContext context, NWObjectId id, std::string& name) override;
    NWCCode mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id) override;
    NWCCode removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless) override;
    NWCCode canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical) override;

    NWCCode readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) override;
    NWCCode readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) override;
    NWCCode setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) override;
    NWCCode setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) override;

    NWCCode lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) override;
    NWCCode extensionRequest(NWConnHandle handle, std::uint32_t extensionId, const std::vector<std::uint8_t>& request,
                             std::vector<std::uint8_t>& reply, std::size_t maxReply) override;

private:
    struct Session {
        NWConnRef ref = 0;
        std::string server;
        bool authenticated = false;
        NWObjectId objectId = 0;
    };
    struct DirHandleEntry {
        NWConnHandle connection = 0;
        std::string volume;
        std::vector<std::string> components;
        // The folder's entries per name space, read on the first scan.
        std::map<std::uint8_t, std::shared_ptr<const std::vector<DirEntry>>> listings;
    };
    struct Context {
        std::uint32_t flags = DCV_DEFAULT_FLAGS;
        std::string nameContext = "[Root]";
        std::string tree;
        bool typeless() const { return (flags & DCV_TYPELESS_NAMES) != 0; }
    };
    // A path on one server: volume and components below it.
    struct ServerPath {
        std::string server;
        std::string volume;
        std::vector<std::string> components;
    };

    static Session sessionOf(const WorkstationConnection& connection);
    // The workstation's state, or nullopt when it cannot be read; each caller answers that in its own code.
    std::optional<WorkstationState> workstationState() const;
    NWCCode updateWorkstation(const std::function<NWCCode(WorkstationState&, bool& write)>& change) const;
    NWCCode sessionOfRef(NWConnRef ref, Session& session) const;
    NWCCode sessionOfHandle(NWConnHandle handle, Session& session) const;
    NWCCode withSessionOfRef(NWConnRef ref, const std::function<NWCCode(const Session&)>& use) const;
    NWCCode withSessionOfHandle(NWConnHandle handle, const std::function<NWCCode(const Session&)>& use) const;
    // The connection this workstation has to a server attached by name.
    NWCCode attachedSession(const std::string& server, Session& session) const;
    NWCCode openFor(NWConnRef ref, NWConnHandle& handle);
    NWCCode openAttached(const std::string& server, NWConnHandle& handle, std::string& actualName);
    NWCCode fillInfo(const Session& session, ConnectionInfo& info) const;
    NWCCode numberItem(const Session& session, ConnInfoItem item, std::uint32_t& value) const;
    NWCCode textItem(const Session& session, ConnInfoItem item, std::string& text) const;
    bool isSupervisor(const Session& session, const ServerState& state) const;
    // NW_OK when the session may read or write the path (FileRights.h), else the refusing code.
    NWCCode fileAccess(const Session& session, const ServerPath& path, FileAccess access) const;
    // A file's path on this machine and the session of the server it lies on, checked for the access.
    NWCCode accessibleFile(const std::string& path, FileAccess access, ServerPath& target,
                           std::filesystem::path& host) const;
    std::filesystem::path lockFileOf(const ServerPath& path) const;
    // NW_OK when the volume has the name space, INVALID_NAME_SPACE when not, missingVolume when there is no volume.
    NWCCode checkNameSpace(const Session& session, const std::string& volume, std::uint8_t nameSpace,
                           NWCCode missingVolume) const;
    NWCCode hostPathOf(const ServerPath& path, std::filesystem::path& host) const;
    NWCCode splitSessionPath(const Session& session, const std::string& path, ServerPath& result) const;
    NWCCode splitAnyPath(const std::string& path, ServerPath& result) const;
    NWCCode readListing(NWConnHandle handle, const ServerPath& target, std::uint8_t nameSpace,
                        std::vector<DirEntry>& entries) const;
    NWCCode listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                      std::shared_ptr<const std::vector<DirEntry>>& listing);
    NWCCode dirHandlePath(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, ServerPath& result);
    NWCCode readState(const Session& session, const std::function<NWCCode(const ServerState&)>& reader) const;
    NWCCode changeState(const Session& session, bool needsSupervisor,
                        const std::function<NWCCode(ServerState&)>& change) const;
    NWCCode readServer(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader) const;
    // As readServer, but an unauthenticated connection is denied.
    NWCCode readServerLoggedIn(NWConnHandle handle, const std::function<NWCCode(const ServerState&)>& reader) const;
    NWCCode binderyChange(NWConnHandle handle, const std::function<NWCCode(ServerState&)>& change);
    // A change to a set property's members, handed the id of the member object the call names.
    using MembersChange = std::function<NWCCode(std::vector<NWObjectId>& members, NWObjectId member)>;
    NWCCode changeSetMembers(NWConnHandle handle, const std::string& object, std::uint16_t type,
                             const std::string& property, const std::string& member, std::uint16_t memberType,
                             const MembersChange& change);
    // Only a supervisor may set a parameter; anyone else lacks console rights.
    NWCCode changeSetParameter(NWConnHandle handle, const std::string& name,
                               const std::function<NWCCode(SetParameter&)>& change);
    NWCCode withContext(NWDSContext context, const std::function<void(Context&)>& use);
    NWCCode contextServer(NWDSContext context, Context& copy, std::string& server);
    // The context's tree read through one of its servers; a reader's code or ERR_NO_SUCH_ENTRY.
    NWCCode readTree(NWDSContext context, const std::function<NWCCode(const ServerState&, const Context&)>& reader);
    std::optional<NWObjectId> resolveName(const ServerState& state, const Context& context,
                                          const std::string& name) const;

    Network net;
    Workstation station;
    FileLocks locks;
    mutable std::mutex mutex; // the handle tables; background threads open handles too
    std::map<NWConnHandle, NWConnRef> handles;
    NWConnHandle nextHandle = 1;
    std::map<NWDirHandle, DirHandleEntry> dirHandles;
    std::map<NWDSContext, Context> contexts;
    NWDSContext nextContext = 1;
    std::string preferredTreeName;
    std::size_t listBatch = 16;
};

} // namespace kelmo::netware::emulation
