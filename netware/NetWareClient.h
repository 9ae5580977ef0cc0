#pragma once
// The NetWare client API of the suite: every call the programs make on a NetWare network, named after
// its role. Each call answers a completion code (CompletionCodes.h) and fills its out arguments only on
// success. The programs reach the API through Client(). This library holds no backend: each program's
// main installs one (the emulated network, netware/emulation/Backend.h), and a backend that speaks to
// real servers can take its place without touching the programs.

#include "netware/NetWareTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::netware {

class NetWareClient;

// Where a server file lies on this machine, resolved for a program that will write, replace or remove it
// there: made only by a backend, after the check that the connection may do so. Writers of server files take
// this type, so a path resolved for reading (a plain string from localPath) cannot reach one.
class WritableHostPath {
public:
    const std::string& str() const { return path; }

private:
    friend class NetWareClient;
    explicit WritableHostPath(std::string hostPath) : path(std::move(hostPath)) {}
    std::string path;
};

class NetWareClient {
public:
    virtual ~NetWareClient() = default;

    // --- Connections of the workstation ---
    // Steps through the connection references; scanState starts at 0. Nonzero when there are no more.
    virtual NWCCode scanConnections(std::uint32_t& scanState, NWConnRef& ref) = 0;
    virtual NWCCode connectionInfo(NWConnRef ref, ConnectionInfo& info) = 0;
    virtual NWCCode connectionInfoByHandle(NWConnHandle handle, ConnectionInfo& info) = 0;
    // Items AuthenticationState and NDSState (4 bytes).
    virtual NWCCode connectionNumber(NWConnRef ref, ConnInfoItem item, std::uint32_t& value) = 0;
    virtual NWCCode handleNumber(NWConnHandle handle, ConnInfoItem item, std::uint32_t& value) = 0;
    // Items TreeName (padded with '_' as the client reports it) and ServerName.
    virtual NWCCode connectionText(NWConnRef ref, ConnInfoItem item, std::string& text) = 0;
    virtual NWCCode handleText(NWConnHandle handle, ConnInfoItem item, std::string& text) = 0;
    virtual NWCCode openConnection(NWConnRef ref, NWConnHandle& handle) = 0;
    virtual NWCCode closeConnection(NWConnHandle handle) = 0;
    virtual NWCCode connRefOfHandle(NWConnHandle handle, NWConnRef& ref) = 0;
    virtual NWCCode preferredServer(std::string& serverName) = 0;
    virtual NWCCode preferredTree(std::string& treeName) = 0;

    // --- Attaching and logging in (the login dialog) ---
    // Servers that the workstation can see on the network, sorted by name.
    virtual NWCCode networkServers(std::vector<std::string>& names) = 0;
    // Attaches to a server, or answers the existing connection to it.
    virtual NWCCode attachToServer(const std::string& serverName, NWConnRef& ref) = 0;
    // Authenticates a connection. The name is a bindery user or, on an NDS server, a user's NDS name
    // (typeless, relative to the tree root, e.g. "Admin.Acme"). A wrong password or unknown user answers FAILURE.
    virtual NWCCode login(NWConnRef ref, const std::string& userName, const std::string& password) = 0;
    virtual NWCCode logout(NWConnRef ref) = 0;
    virtual NWCCode detach(NWConnRef ref) = 0;

    // --- Drives (1 = A: ... 26 = Z:) ---
    // NW_OK for a drive mapped to a server, DRIVE_NOT_IN_USE for a free one.
    virtual NWCCode driveStatus(int drive, DriveMapping& mapping) = 0;
    virtual NWCCode mapDrive(int drive, NWConnHandle handle, const std::string& path) = 0;
    virtual NWCCode deleteDriveMapping(int drive) = 0;

    // --- Server, volumes, directories ---
    virtual NWCCode serverName(NWConnHandle handle, std::string& name) = 0;
    // Name with or without the trailing ':'; VOLUME_NOT_EXIST for an unknown volume.
    virtual NWCCode volumeNumber(NWConnHandle handle, const std::string& volume, int& number) = 0;
    // An unused number answers NW_OK with an empty name.
    virtual NWCCode volumeName(NWConnHandle handle, int number, std::string& volume) = 0;
    virtual NWCCode volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                                     std::vector<std::uint8_t>& nameSpaces) = 0;
    // path: "VOL:DIR\SUB". INVALID_NAME_SPACE when the volume does not carry the name space.
    virtual NWCCode allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                                      NWDirHandle& dirHandle) = 0;
    virtual NWCCode releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) = 0;
    // Steps through the entries of a directory handle that match a DOS pattern ("*", "*.*", "A?C") and the
    // search attributes (SA_...); sequence starts at -1. NO_MORE_ENTRIES after the last one. Names in the
    // DOS name space are upper case.
    virtual NWCCode scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                                   std::uint32_t searchAttributes, std::int32_t& sequence, const std::string& pattern,
                                   DirEntry& entry) = 0;
    // dirHandle 0: path is "VOL:DIR"; else path is relative to the directory handle.
    virtual NWCCode createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                    std::uint8_t accessMask) = 0;
    virtual NWCCode addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                               std::uint16_t rights) = 0;
    virtual NWCCode trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) = 0;
    // "SERVER/VOLUME:DIR" into its parts and a new handle on the server's connection (close it after use).
    virtual NWCCode parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle,
                                    std::string& volume, std::string& directory) = 0;
    // A UNC path "\\SERVER\VOL\DIR" or a drive path "F:\DIR" into a new handle and "VOL:DIR".
    virtual NWCCode parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) = 0;
    // Where a UNC path, a drive path or "SERVER/VOL:DIR" lies on this machine, for reading it there.
    // Names match without regard to case; a path that would leave its volume answers INVALID_PATH. A backend
    // that knows rights answers only a path the connection may read.
    virtual NWCCode localPath(const std::string& path, std::string& hostPath) = 0;
    // The same for a program that will write or replace the file there: answered only when the connection may
    // (the file's Write right, or for a new file the Create right in its folder; a connection that is not logged
    // in writes nothing). A volume's root is no file.
    virtual NWCCode localPathForWriting(const std::string& path, std::optional<WritableHostPath>& hostPath) = 0;
    // The same for a program that will remove the file or folder there: answered only with the Erase right.
    virtual NWCCode localPathForRemoving(const std::string& path, std::optional<WritableHostPath>& hostPath) = 0;

    // --- Files ---
    // Paths as localPath takes them: a UNC path, a drive path or "SERVER/VOL:DIR\FILE". The base versions
    // reach the file through localPath; a backend that knows rights and locks checks them.
    // The whole content of a file.
    virtual NWCCode readFile(const std::string& path, std::string& content);
    // Creates or replaces a file complete or not at all.
    virtual NWCCode writeFile(const std::string& path, const std::string& content);
    // Locks a file against other programs until unlockFile or the end of this program; FILE_LOCKED when
    // another program holds it. While it is locked, other programs' readFile and writeFile answer
    // FILE_LOCKED. The base versions answer INVALID_PARAMETER: a backend without locks.
    virtual NWCCode lockFile(const std::string& path);
    virtual NWCCode unlockFile(const std::string& path);

    // --- Bindery ---
    // Steps through the objects matching a pattern and type; lastId starts at NoObjectId. NO_SUCH_OBJECT at the end.
    virtual NWCCode scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type, NWObjectId& lastId,
                               BinderyObject& object) = 0;
    virtual NWCCode objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) = 0;
    virtual NWCCode objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) = 0;
    virtual NWCCode createObject(NWConnHandle handle, const std::string& name, std::uint16_t type, std::uint8_t flags,
                                 std::uint8_t security) = 0;
    virtual NWCCode deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) = 0;
    virtual NWCCode createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                   const std::string& property, std::uint8_t flags, std::uint8_t security) = 0;
    virtual NWCCode writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                       const std::string& property, int segment, const PropertySegment& data,
                                       bool moreSegments) = 0;
    virtual NWCCode readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                      const std::string& property, int segment, PropertySegment& data,
                                      bool& moreSegments, std::uint8_t& flags) = 0;
    virtual NWCCode addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                   const std::string& property, const std::string& member,
                                   std::uint16_t memberType) = 0;
    virtual NWCCode deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, const std::string& member,
                                        std::uint16_t memberType) = 0;
    // NW_OK when the member is in the set.
    virtual NWCCode isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                  const std::string& property, const std::string& member, std::uint16_t memberType) = 0;

    // --- NDS ---
    // The tree that new contexts talk to; empty: the workstation's preferred tree.
    virtual NWCCode setPreferredTree(const std::string& treeName) = 0;
    virtual NWCCode createContext(NWDSContext& context) = 0;
    virtual NWCCode freeContext(NWDSContext context) = 0;
    virtual NWCCode contextFlags(NWDSContext context, std::uint32_t& flags) = 0;
    virtual NWCCode setContextFlags(NWDSContext context, std::uint32_t flags) = 0;
    virtual NWCCode nameContext(NWDSContext context, std::string& name) = 0;
    virtual NWCCode setNameContext(NWDSContext context, const std::string& name) = 0;
    // Lists the subordinates of an object (all, or containers only) a buffer at a time. iteration starts
    // and ends at NO_MORE_ITERATIONS. Names are relative to the listed object.
    virtual NWCCode listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                                     std::int32_t& iteration, std::vector<NDSObjectInfo>& objects) = 0;
    virtual NWCCode mapIdToName(NWDSContext context, NWObjectId id, std::string& name) = 0;
    virtual NWCCode mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id) = 0;
    // "OU=Sales.O=Acme" gives "Sales.Acme".
    virtual NWCCode removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless) = 0;
    // The full name as the tree spells it, typed or typeless as the context asks.
    virtual NWCCode canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical) = 0;

    // --- SET parameters ---
    // Sequence numbers start at 0. The answer names the next sequence number (0 after the last).
    virtual NWCCode readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) = 0;
    virtual NWCCode readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) = 0;
    virtual NWCCode setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) = 0;
    virtual NWCCode setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) = 0;

    // --- Failures ---
    // What the backend knows of the last failure of a call on this thread that its completion code cannot
    // say (a damaged server database, a lock file or workstation file that cannot be opened or written):
    // the file and what is wrong. Empty when there is nothing to add. The base version knows nothing.
    virtual std::string failureDetail() const { return {}; }

    // --- Passes of reads ---
    // Marks a pass of many reads (a refresh of a directory tree) that may see the network in one consistent
    // state: between the two calls, which nest, a backend may answer from what the pass read first instead of
    // asking on every call whether another program changed a server. Only reads on the calling thread are
    // affected, a change made in the pass is seen, and the next pass sees every change. The base versions do
    // nothing (ScopedReadPass, ScopedHandles.h, pairs them).
    virtual void beginReadPass() {}
    virtual void endReadPass() {}

    // --- NCP extensions ---
    virtual NWCCode lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) = 0;
    // reply holds at most maxReply bytes of the answer.
    virtual NWCCode extensionRequest(NWConnHandle handle, std::uint32_t extensionId,
                                     const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                                     std::size_t maxReply) = 0;

protected:
    // How a backend hands out a path it has checked for writing.
    static WritableHostPath writableHostPath(std::string hostPath) { return WritableHostPath(std::move(hostPath)); }
};

// Writes bytes to the server file complete or not at all (base::WriteFileAtomically); throws std::system_error
// naming the file when it cannot.
void WriteServerFile(const WritableHostPath& target, std::string_view bytes);

// The client in force: the one the host program installed. There is one per process: plug-ins and
// libraries loaded at run time reach the same one through this shared library. Raises std::logic_error
// when none is installed.
NetWareClient& Client();
// Installs a client (nullptr: none); answers the previous one.
std::unique_ptr<NetWareClient> InstallClient(std::unique_ptr<NetWareClient> client);
// The installed client's failureDetail(); empty when none is installed.
std::string FailureDetail();

} // namespace kelmo::netware
