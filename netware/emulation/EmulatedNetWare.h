/*
 * Declares the emulated client as one NetWareClient subclass that overrides the interface's calls
 * and owns, by value, the network, the workstation and each part that serves those calls. It is
 * built from a network root folder and a workstation file, or by fromEnvironment, and is then used
 * through the NetWareClient interface plus two read-only views. Each override reports its outcome
 * as an NWCCode and hands its results back through its non-const reference parameters, which the
 * call may write. Because the parts are plain members, they live exactly as long as the client.
 */
#pragma once
// The client API served by the emulated network: a façade over the parts that serve it, each a concern
// of its own (sessions, workstation calls, server paths, file system and files, bindery, directory
// services, console and server module). Every call sees the workstation and server state as they are at
// that moment, so several programs can use one network at once. Connection handles, directory handles and
// NDS contexts belong to the process, as with a real client.

#include "netware/NetWareClient.h"
#include "netware/emulation/BinderyCalls.h"
#include "netware/emulation/ConsoleCalls.h"
#include "netware/emulation/DirectoryServices.h"
#include "netware/emulation/FileSystem.h"
#include "netware/emulation/Network.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerFiles.h"
#include "netware/emulation/ServerPaths.h"
#include "netware/emulation/SessionTable.h"
#include "netware/emulation/Workstation.h"
#include "netware/emulation/WorkstationCalls.h"

namespace kelmo::netware::emulation {

class EmulatedNetWare : public NetWareClient {
public:
    // Both paths are taken by value, so a caller may move its own path objects in.
    EmulatedNetWare(std::filesystem::path networkRoot, std::filesystem::path workstationFile);
    // Returns an owning pointer: the caller holds the client and destroys it along with the
    // pointer.
    static std::unique_ptr<EmulatedNetWare> fromEnvironment();

    // Both views are const references into this object, valid only while it lives; callers can
    // read the network and workstation through them but not change them.
    const Network& network() const { return net; }
    const Workstation& workstation() const { return station; }
    // How many objects one listSubordinates call answers at most (the result buffer's capacity).
    void setListBatchSize(std::size_t size) { directory.setListBatchSize(size); }

    // Connections are named two ways: an NWConnRef, which scanConnections and attachToServer
    // yield, and an NWConnHandle, which openConnection yields for a ref and closeConnection takes
    // back. scanState is a non-const reference, so each call may rewrite it; connRefOfHandle maps
    // a handle back to a ref.
    NWCCode scanConnections(std::uint32_t& scanState, NWConnRef& ref) override;
    NWCCode connectionInfo(NWConnRef ref, ConnectionInfo& info) override;
    NWCCode connectionInfoByHandle(NWConnHandle handle, ConnectionInfo& info) override;
    // One ConnInfoItem can be read as a number or as text, by ref or by handle; these four calls
    // differ only in how the connection is named and in the output type.
    NWCCode connectionNumber(NWConnRef ref, ConnInfoItem item, std::uint32_t& value) override;
    NWCCode handleNumber(NWConnHandle handle, ConnInfoItem item, std::uint32_t& value) override;
    NWCCode connectionText(NWConnRef ref, ConnInfoItem item, std::string& text) override;
    NWCCode handleText(NWConnHandle handle, ConnInfoItem item, std::string& text) override;
    NWCCode openConnection(NWConnRef ref, NWConnHandle& handle) override;
    NWCCode closeConnection(NWConnHandle handle) override;
    NWCCode connRefOfHandle(NWConnHandle handle, NWConnRef& ref) override;
    NWCCode preferredServer(std::string& serverName) override;
    NWCCode preferredTree(std::string& treeName) override;

    // networkServers fills a list of names; attachToServer turns one name into the NWConnRef that
    // login, logout and detach take.
    NWCCode networkServers(std::vector<std::string>& names) override;
    NWCCode attachToServer(const std::string& serverName, NWConnRef& ref) override;
    NWCCode login(NWConnRef ref, const std::string& userName, const std::string& password) override;
    NWCCode logout(NWConnRef ref) override;
    NWCCode detach(NWConnRef ref) override;

    // Drives are plain int numbers; mapDrive ties one to a path over a connection handle, and
    // driveStatus fills a DriveMapping for a number.
    NWCCode driveStatus(int drive, DriveMapping& mapping) override;
    NWCCode mapDrive(int drive, NWConnHandle handle, const std::string& path) override;
    NWCCode deleteDriveMapping(int drive) override;

    NWCCode serverName(NWConnHandle handle, std::string& name) override;
    NWCCode volumeNumber(NWConnHandle handle, const std::string& volume, int& number) override;
    NWCCode volumeName(NWConnHandle handle, int number, std::string& volume) override;
    NWCCode volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                             std::vector<std::uint8_t>& nameSpaces) override;
    // Yields the NWDirHandle that releaseDirHandle, scanDirEntries, createDirectory and addTrustee
    // take together with a connection handle; nameSpace is one byte, the same type as the entries
    // volumeNameSpaces fills.
    NWCCode allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                              NWDirHandle& dirHandle) override;
    NWCCode releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) override;
    // sequence is a signed non-const reference the call may rewrite, so a loop over a folder
    // passes the same variable back each time; a single DirEntry comes back per call.
    NWCCode scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                           std::uint32_t searchAttributes, std::int32_t& sequence, const std::string& pattern,
                           DirEntry& entry) override;
    NWCCode createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                            std::uint8_t accessMask) override;
    NWCCode addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                       std::uint16_t rights) override;
    NWCCode trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) override;
    // Splits one path into four outputs: server name, connection handle, volume and directory;
    // parseClientPath instead yields a handle and the path in NetWare form.
    NWCCode parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle, std::string& volume,
                            std::string& directory) override;
    NWCCode parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) override;
    NWCCode localPath(const std::string& path, std::string& hostPath) override;
    // The result is an optional, so these calls can complete without naming a host path; a caller
    // has to check it as well as the completion code.
    NWCCode localPathForWriting(const std::string& path, std::optional<WritableHostPath>& hostPath) override;
    NWCCode localPathForRemoving(const std::string& path, std::optional<WritableHostPath>& hostPath) override;
    NWCCode readFile(const std::string& path, std::string& content) override;
    NWCCode writeFile(const std::string& path, const std::string& content) override;
    NWCCode lockFile(const std::string& path) override;
    NWCCode unlockFile(const std::string& path) override;

    // lastId is a non-const reference, so the call can move it on between calls; object receives
    // one bindery object per call.
    NWCCode scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type, NWObjectId& lastId,
                       BinderyObject& object) override;
    NWCCode objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) override;
    NWCCode objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) override;
    NWCCode createObject(NWConnHandle handle, const std::string& name, std::uint16_t type, std::uint8_t flags,
                         std::uint8_t security) override;
    NWCCode deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) override;
    NWCCode createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                           const std::string& property, std::uint8_t flags, std::uint8_t security) override;
    // Property values move in numbered segments: moreSegments is an input when writing and an
    // output when reading, and reading also returns the property's flags.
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

    // createContext yields the NWDSContext that the other context calls take; freeContext takes it
    // by value, so the caller's variable still holds the old value afterwards.
    NWCCode setPreferredTree(const std::string& treeName) override;
    NWCCode createContext(NWDSContext& context) override;
    NWCCode freeContext(NWDSContext context) override;
    NWCCode contextFlags(NWDSContext context, std::uint32_t& flags) override;
    NWCCode setContextFlags(NWDSContext context, std::uint32_t flags) override;
    NWCCode nameContext(NWDSContext context, std::string& name) override;
    NWCCode setNameContext(NWDSContext context, const std::string& name) override;
    // iteration is a non-const reference the call may rewrite, so a listing spread over several
    // calls reuses the same variable.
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

    std::string failureDetail() const override;
    // Both return nothing, so neither can report a failure through a completion code.
    void beginReadPass() override;
    void endReadPass() override;

    NWCCode lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) override;
    // extensionId comes from lookupExtension; request and reply are raw byte vectors, with
    // maxReply passed beside the reply.
    NWCCode extensionRequest(NWConnHandle handle, std::uint32_t extensionId, const std::vector<std::uint8_t>& request,
                             std::vector<std::uint8_t>& reply, std::size_t maxReply) override;

private:
    // Members are built in this order and destroyed in reverse, so net and station exist before
    // any part declared after them and outlive all of them.
    Network net;
    Workstation station;
    SessionTable sessions;
    ServerPaths paths;
    ServerAccess access;
    WorkstationCalls workstationCalls;
    FileSystem fileSystem;
    ServerFiles files;
    BinderyCalls bindery;
    DirectoryServices directory;
    ConsoleCalls console;
};

} // namespace kelmo::netware::emulation
