/*
 * Carries out the client interface over the emulated network by handing each call to one
 * component. Sessions turn refs and handles into sessions. Workstation calls handle connections,
 * drives and logins. The file system covers volumes and folders, files covers host paths and file
 * content, and the bindery, directory services and console each take their own calls. Most entry
 * points first clear the recorded failure, so failureDetail describes only the latest call.
 * Clean-up calls (closeConnection, releaseDirHandle, freeContext) do not clear it, so the reason
 * from the call before survives. Calls made by ref or handle resolve a session copy first and
 * return that lookup's code when it fails.
 */
#include "netware/emulation/EmulatedNetWare.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

EmulatedNetWare::EmulatedNetWare(fs::path networkRoot, fs::path workstationFile)
    : net(std::move(networkRoot)), station(std::move(workstationFile)), sessions(station, net), paths(net, sessions),
      access(net, sessions), workstationCalls(net, sessions, access, paths), fileSystem(sessions, access, paths),
      files(net, sessions, access, paths), bindery(access), directory(net, sessions), console(access, paths) {}

std::unique_ptr<EmulatedNetWare> EmulatedNetWare::fromEnvironment() {
    // Uses the default network root and workstation file, and gives ownership of the new client to
    // the caller.
    return std::make_unique<EmulatedNetWare>(Network::defaultRoot(), Workstation::defaultFile());
}

// --- connections ---

NWCCode EmulatedNetWare::scanConnections(std::uint32_t& scanState, NWConnRef& ref) {
    // Clearing first means a failure noted by an earlier call is not reported for this one;
    // scanState is advanced by workstationCalls from call to call.
    clearFailure();
    return workstationCalls.scanConnections(scanState, ref);
}

NWCCode EmulatedNetWare::connectionInfo(NWConnRef ref, ConnectionInfo& info) {
    clearFailure();
    // The session is a local copy filled by byRef, and an unknown ref returns byRef's code before
    // workstationCalls is reached.
    Session session;
    if (const NWCCode code = sessions.byRef(ref, session))
        return code;
    return workstationCalls.connectionInfo(session, info);
}

NWCCode EmulatedNetWare::connectionInfoByHandle(NWConnHandle handle, ConnectionInfo& info) {
    clearFailure();
    // The same lookup as connectionInfo, keyed by an open handle instead of a ref.
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    return workstationCalls.connectionInfo(session, info);
}

NWCCode EmulatedNetWare::connectionNumber(NWConnRef ref, ConnInfoItem item, std::uint32_t& value) {
    clearFailure();
    // Number items go through the same ref lookup; the item's meaning is decided by
    // workstationCalls.
    Session session;
    if (const NWCCode code = sessions.byRef(ref, session))
        return code;
    return workstationCalls.numberItem(session, item, value);
}

NWCCode EmulatedNetWare::handleNumber(NWConnHandle handle, ConnInfoItem item, std::uint32_t& value) {
    clearFailure();
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    return workstationCalls.numberItem(session, item, value);
}

NWCCode EmulatedNetWare::connectionText(NWConnRef ref, ConnInfoItem item, std::string& text) {
    clearFailure();
    // Text items mirror connectionNumber, with the answer written as a string.
    Session session;
    if (const NWCCode code = sessions.byRef(ref, session))
        return code;
    return workstationCalls.textItem(session, item, text);
}

NWCCode EmulatedNetWare::handleText(NWConnHandle handle, ConnInfoItem item, std::string& text) {
    clearFailure();
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    return workstationCalls.textItem(session, item, text);
}

NWCCode EmulatedNetWare::openConnection(NWConnRef ref, NWConnHandle& handle) {
    clearFailure();
    // The handle made here from a ref is what the file system, bindery and console calls take
    // afterwards.
    return sessions.open(ref, handle);
}

NWCCode EmulatedNetWare::closeConnection(NWConnHandle handle) {
    // A clean-up call keeps the reason of the call before it: callers close their handle and then report.
    if (!sessions.close(handle))
        return INVALID_CONNECTION;
    // Per-connection state held by the file system and bindery is dropped only after the session
    // itself is closed.
    fileSystem.forgetConnection(handle);
    bindery.forgetConnection(handle);
    return NW_OK;
}

NWCCode EmulatedNetWare::connRefOfHandle(NWConnHandle handle, NWConnRef& ref) {
    clearFailure();
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    // The ref comes straight from the session copy, so the network is never consulted.
    ref = session.ref;
    return NW_OK;
}

NWCCode EmulatedNetWare::preferredServer(std::string& serverName) {
    clearFailure();
    // Both preferred-name queries are answered by workstationCalls.
    return workstationCalls.preferredServer(serverName);
}

NWCCode EmulatedNetWare::preferredTree(std::string& treeName) {
    clearFailure();
    return workstationCalls.preferredTree(treeName);
}

// --- attaching and logging in ---

NWCCode EmulatedNetWare::networkServers(std::vector<std::string>& names) {
    clearFailure();
    // The list of servers that can be attached comes from workstationCalls.
    return workstationCalls.networkServers(names);
}

NWCCode EmulatedNetWare::attachToServer(const std::string& serverName, NWConnRef& ref) {
    clearFailure();
    // The ref returned here is what login, logout and detach take; seedDemoNetwork chains attach
    // and login this way.
    return workstationCalls.attachToServer(serverName, ref);
}

NWCCode EmulatedNetWare::login(NWConnRef ref, const std::string& userName, const std::string& password) {
    clearFailure();
    // login, logout and detach all act on a ref from attachToServer, not on an open handle.
    return workstationCalls.login(ref, userName, password);
}

NWCCode EmulatedNetWare::logout(NWConnRef ref) {
    clearFailure();
    return workstationCalls.logout(ref);
}

NWCCode EmulatedNetWare::detach(NWConnRef ref) {
    clearFailure();
    return workstationCalls.detach(ref);
}

// --- drives ---

NWCCode EmulatedNetWare::driveStatus(int drive, DriveMapping& mapping) {
    clearFailure();
    // Drive numbers are passed through unchecked; their range is enforced by workstationCalls.
    return workstationCalls.driveStatus(drive, mapping);
}

NWCCode EmulatedNetWare::mapDrive(int drive, NWConnHandle handle, const std::string& path) {
    clearFailure();
    // A mapping ties a drive to an open handle and a path on that connection's server.
    return workstationCalls.mapDrive(drive, handle, path);
}

NWCCode EmulatedNetWare::deleteDriveMapping(int drive) {
    clearFailure();
    return workstationCalls.deleteDriveMapping(drive);
}

// --- server, volumes and folders ---

NWCCode EmulatedNetWare::serverName(NWConnHandle handle, std::string& name) {
    // Answered from the session alone, without reading the server's state.
    clearFailure();
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    name = session.server;
    return NW_OK;
}

NWCCode EmulatedNetWare::volumeNumber(NWConnHandle handle, const std::string& volume, int& number) {
    clearFailure();
    // Volume names and numbers are looked up per connection by the file system.
    return fileSystem.volumeNumber(handle, volume, number);
}

NWCCode EmulatedNetWare::volumeName(NWConnHandle handle, int number, std::string& volume) {
    clearFailure();
    return fileSystem.volumeName(handle, number, volume);
}

NWCCode EmulatedNetWare::volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                                          std::vector<std::uint8_t>& nameSpaces) {
    clearFailure();
    return fileSystem.volumeNameSpaces(handle, volume, nameSpaces);
}

NWCCode EmulatedNetWare::allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                                           NWDirHandle& dirHandle) {
    clearFailure();
    // The name space is passed through to the file system with the path.
    return fileSystem.allocateDirHandle(handle, path, nameSpace, dirHandle);
}

NWCCode EmulatedNetWare::releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) {
    // A clean-up call: the reason of the call before it stays.
    return fileSystem.releaseDirHandle(handle, dirHandle);
}

NWCCode EmulatedNetWare::scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                                        std::uint32_t searchAttributes, std::int32_t& sequence,
                                        const std::string& pattern, DirEntry& entry) {
    clearFailure();
    // sequence is the scan cursor the caller passes back on each call, and pattern and
    // searchAttributes filter the entries returned.
    return fileSystem.scanDirEntries(handle, dirHandle, nameSpace, searchAttributes, sequence, pattern, entry);
}

NWCCode EmulatedNetWare::createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                         std::uint8_t /*accessMask*/) {
    clearFailure();
    // The access mask is accepted for the interface but not passed on, so directories are created
    // without one.
    return fileSystem.createDirectory(handle, dirHandle, path);
}

NWCCode EmulatedNetWare::addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                    NWObjectId objectId, std::uint16_t rights) {
    clearFailure();
    // Trustee rights are added by object id on a path relative to the directory handle.
    return fileSystem.addTrustee(handle, dirHandle, path, objectId, rights);
}

NWCCode EmulatedNetWare::trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) {
    clearFailure();
    return fileSystem.trustees(handle, path, list);
}

// --- paths and files ---

NWCCode EmulatedNetWare::parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle,
                                         std::string& volume, std::string& directoryPath) {
    clearFailure();
    // Path parsing needs no session lookup here, since paths returns the handle itself.
    return paths.parseServerPath(path, server, handle, volume, directoryPath);
}

NWCCode EmulatedNetWare::parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) {
    clearFailure();
    return paths.parseClientPath(path, handle, netWarePath);
}

NWCCode EmulatedNetWare::localPath(const std::string& path, std::string& hostPath) {
    clearFailure();
    // Read use asks for a host path only to read, unlike the two writable variants below.
    return files.localPath(path, hostPath, HostPathUse::Read);
}

NWCCode EmulatedNetWare::localPathForWriting(const std::string& path, std::optional<WritableHostPath>& hostPath) {
    // The writing and removing variants differ only in the HostPathUse given to writablePath.
    return writablePath(path, HostPathUse::Write, hostPath);
}

NWCCode EmulatedNetWare::localPathForRemoving(const std::string& path, std::optional<WritableHostPath>& hostPath) {
    return writablePath(path, HostPathUse::Remove, hostPath);
}

NWCCode EmulatedNetWare::writablePath(const std::string& path, HostPathUse use,
                                      std::optional<WritableHostPath>& hostPath) {
    clearFailure();
    std::string host;
    const NWCCode code = files.localPath(path, host, use);
    // hostPath is assigned only on NW_OK; on failure it is left as the caller passed it in.
    if (code == NW_OK)
        hostPath = writableHostPath(host);
    return code;
}

NWCCode EmulatedNetWare::readFile(const std::string& path, std::string& content) {
    clearFailure();
    // Whole-file reads and writes take a NetWare path and go through files rather than a session.
    return files.readFile(path, content);
}

NWCCode EmulatedNetWare::writeFile(const std::string& path, const std::string& content) {
    clearFailure();
    return files.writeFile(path, content);
}

NWCCode EmulatedNetWare::lockFile(const std::string& path) {
    clearFailure();
    // Locking and unlocking work on the same path form as readFile and writeFile.
    return files.lockFile(path);
}

NWCCode EmulatedNetWare::unlockFile(const std::string& path) {
    clearFailure();
    return files.unlockFile(path);
}

// --- bindery ---

NWCCode EmulatedNetWare::scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type,
                                    NWObjectId& lastId, BinderyObject& object) {
    clearFailure();
    // lastId is the scan cursor and is updated by the bindery for the next call.
    return bindery.scanObject(handle, pattern, type, lastId, object);
}

NWCCode EmulatedNetWare::objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) {
    clearFailure();
    return bindery.objectId(handle, name, type, id);
}

NWCCode EmulatedNetWare::objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) {
    clearFailure();
    return bindery.objectName(handle, id, name, type);
}

NWCCode EmulatedNetWare::createObject(NWConnHandle handle, const std::string& name, std::uint16_t type,
                                      std::uint8_t flags, std::uint8_t security) {
    clearFailure();
    // flags and security are passed unchanged to the bindery.
    return bindery.createObject(handle, name, type, flags, security);
}

NWCCode EmulatedNetWare::deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) {
    clearFailure();
    return bindery.deleteObject(handle, name, type);
}

NWCCode EmulatedNetWare::createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, std::uint8_t flags, std::uint8_t security) {
    clearFailure();
    return bindery.createProperty(handle, object, type, property, flags, security);
}

NWCCode EmulatedNetWare::writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                            const std::string& property, int segment, const PropertySegment& data,
                                            bool moreSegments) {
    // segment numbers the part of the value being written, and moreSegments tells whether further
    // segments follow.
    clearFailure();
    return bindery.writePropertyValue(handle, object, type, property, segment, data, moreSegments);
}

NWCCode EmulatedNetWare::readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                           const std::string& property, int segment, PropertySegment& data,
                                           bool& moreSegments, std::uint8_t& flags) {
    clearFailure();
    // flags reports the property's flags along with the segment that was read.
    return bindery.readPropertyValue(handle, object, type, property, segment, data, moreSegments, flags);
}

NWCCode EmulatedNetWare::addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, const std::string& member,
                                        std::uint16_t memberType) {
    clearFailure();
    // Set membership is named by member name and type, not by id.
    return bindery.addObjectToSet(handle, object, type, property, member, memberType);
}

NWCCode EmulatedNetWare::deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                             const std::string& property, const std::string& member,
                                             std::uint16_t memberType) {
    clearFailure();
    return bindery.deleteObjectFromSet(handle, object, type, property, member, memberType);
}

NWCCode EmulatedNetWare::isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                       const std::string& property, const std::string& member,
                                       std::uint16_t memberType) {
    clearFailure();
    return bindery.isObjectInSet(handle, object, type, property, member, memberType);
}

// --- NDS ---

NWCCode EmulatedNetWare::setPreferredTree(const std::string& treeName) {
    clearFailure();
    // The preferred tree affects only contexts created after this call, because createContext
    // copies the tree into each new context.
    return directory.setPreferredTree(treeName);
}

NWCCode EmulatedNetWare::createContext(NWDSContext& context) {
    clearFailure();
    // Context handling is done entirely by directory services under its own lock.
    return directory.createContext(context);
}

NWCCode EmulatedNetWare::freeContext(NWDSContext context) {
    // A clean-up call: the reason of the call before it stays.
    return directory.freeContext(context);
}

NWCCode EmulatedNetWare::contextFlags(NWDSContext context, std::uint32_t& flags) {
    clearFailure();
    return directory.contextFlags(context, flags);
}

NWCCode EmulatedNetWare::setContextFlags(NWDSContext context, std::uint32_t flags) {
    clearFailure();
    return directory.setContextFlags(context, flags);
}

NWCCode EmulatedNetWare::nameContext(NWDSContext context, std::string& name) {
    clearFailure();
    return directory.nameContext(context, name);
}

NWCCode EmulatedNetWare::setNameContext(NWDSContext context, const std::string& name) {
    clearFailure();
    return directory.setNameContext(context, name);
}

NWCCode EmulatedNetWare::listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                                          std::int32_t& iteration, std::vector<NDSObjectInfo>& objects) {
    clearFailure();
    // iteration is the cursor shared with directory services: pass NO_MORE_ITERATIONS to start a
    // listing and keep passing back the value returned.
    return directory.listSubordinates(context, object, containersOnly, iteration, objects);
}

NWCCode EmulatedNetWare::mapIdToName(NWDSContext context, NWObjectId id, std::string& name) {
    clearFailure();
    return directory.mapIdToName(context, id, name);
}

NWCCode EmulatedNetWare::mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id) {
    clearFailure();
    return directory.mapNameToId(context, name, id);
}

NWCCode EmulatedNetWare::removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless) {
    clearFailure();
    return directory.removeAttributeTypes(context, name, typeless);
}

NWCCode EmulatedNetWare::canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical) {
    clearFailure();
    return directory.canonicalizeName(context, name, canonical);
}

std::string EmulatedNetWare::failureDetail() const {
    // Returns whatever has been noted since the last clearFailure, which makes it meaningful only
    // right after the call it should explain.
    return lastFailure();
}

// --- passes of reads ---

void EmulatedNetWare::beginReadPass() {
    // The network pass begins before the workstation's and ends after it, so the workstation pass
    // sits inside the network one; begin and end must be paired.
    net.beginConsistentReads();
    station.beginConsistentReads();
}

void EmulatedNetWare::endReadPass() {
    // The reverse of beginReadPass's order, closing the workstation pass before the network pass.
    station.endConsistentReads();
    net.endConsistentReads();
}

// --- SET parameters and the server module ---

NWCCode EmulatedNetWare::readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) {
    // Reading SET parameters needs only a logged-in connection, while the two set calls below are
    // limited to a supervisor by the console.
    clearFailure();
    return console.readSetParameter(handle, sequence, info);
}

NWCCode EmulatedNetWare::readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) {
    clearFailure();
    return console.readSetCategory(handle, sequence, info);
}

NWCCode EmulatedNetWare::setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) {
    clearFailure();
    return console.setParameterNumber(handle, name, value);
}

NWCCode EmulatedNetWare::setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) {
    clearFailure();
    return console.setParameterText(handle, name, text);
}

NWCCode EmulatedNetWare::lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) {
    // The id found here is what extensionRequest takes, so a lookup comes first.
    clearFailure();
    return console.lookupExtension(handle, name, extensionId);
}

NWCCode EmulatedNetWare::extensionRequest(NWConnHandle handle, std::uint32_t extensionId,
                                          const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                                          std::size_t maxReply) {
    clearFailure();
    // maxReply is passed through to the console unchanged as the bound on the reply.
    return console.extensionRequest(handle, extensionId, request, reply, maxReply);
}

} // namespace kelmo::netware::emulation
