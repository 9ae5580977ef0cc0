/*
 * Turns the client API's path forms into ServerPath values and then into places on this machine.
 * splitSessionPath checks paths against a session's server, and splitHandlePath first looks up
 * that session by handle. splitAnyPath accepts named-server forms, or maps a drive letter through
 * the workstation's drive map to its root and joins the rest of the path. hostPath maps a
 * ServerPath through the server's folder and the volume's folder, sharing found entries within a
 * pass. parseServerPath and parseClientPath split a path and open a new handle to the attached
 * server through openAttached; SessionTable holds the handles, attachments and drives they rely
 * on.
 */
#include "netware/emulation/ServerPaths.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

ServerPaths::ServerPaths(const Network& net_, SessionTable& sessions_) : net(net_), sessions(sessions_) {}

NWCCode ServerPaths::splitSessionPath(const Session& session, const std::string& path,
                                      std::optional<ServerPath>& result) const {
    // UNC and drive-letter forms belong to splitAnyPath; here only "VOL:DIR" and "SERVER/VOL:DIR"
    // pass.
    if (IsUncPath(path) || IsDriveLetterPath(path))
        return INVALID_PATH;
    // A path that names no server takes the session's server as its default.
    result = ServerPath::Parse(path, session.server);
    if (!result)
        return INVALID_PATH;
    // A path naming another server is refused: "OTHER/SYS:PUBLIC" on a session to FS1 gives
    // INVALID_PATH.
    return sameName(result->Server(), session.server) ? NW_OK : INVALID_PATH;
}

NWCCode ServerPaths::splitHandlePath(NWConnHandle handle, const std::string& path, Session& session,
                                     std::optional<ServerPath>& result) const {
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    return splitSessionPath(session, path, result);
}

NWCCode ServerPaths::splitAnyPath(const std::string& path, std::optional<ServerPath>& result) const {
    const auto drive = ParseDrivePath(path);
    if (!drive) {
        // With no drive letter there is no default server, so the path must name its server
        // itself.
        result = ServerPath::Parse(path);
        // A "VOL:DIR" path names no server: it needs a connection to go with it.
        return result && !result->Server().empty() ? NW_OK : INVALID_PATH;
    }
    const auto state = sessions.workstationState();
    // Without a workstation state the drive map cannot be read, which counts as an I/O error
    // rather than a bad path.
    if (!state)
        return IO_ERROR;
    const auto it = state->drives.find(drive->drive);
    // An unmapped drive letter is a bad path.
    if (it == state->drives.end())
        return INVALID_PATH;
    const WorkstationConnection* connection = state->find(it->second.connRef);
    // A drive mapped to a connection that no longer exists.
    if (!connection)
        return INVALID_CONNECTION;
    std::optional<ServerPath> root;
    // The mapping's root is checked against its own connection's server, just as a caller's path
    // would be.
    if (const NWCCode code = splitSessionPath(Session::of(*connection, state->instance), it->second.path, root))
        return code;
    std::string relative;
    // Example: F: mapped to "FS1/SYS:USERS" and the path "F:\HOME\DOC" give the relative
    // "HOME\DOC\", joined onto the root; Joined may still refuse the result, which answers
    // INVALID_PATH.
    for (const auto& part : drive->components)
        relative += part + "\\";
    result = root->Joined(relative);
    return result ? NW_OK : INVALID_PATH;
}

NWCCode ServerPaths::hostPath(const ServerState& state, const ServerPath& path, fs::path& host) const {
    std::optional<fs::path> serverFolder;
    try {
        // folderOf can throw; the message is kept through noteFailure and the call answers
        // IO_ERROR.
        serverFolder = net.folderOf(path.Server());
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    if (!serverFolder)
        return UNKNOWN_SERVER;
    // The volume is looked up in the state passed in, which is why that state must belong to the
    // path's server.
    const Volume* volume = state.findVolume(path.Volume());
    if (!volume)
        return VOLUME_NOT_EXIST;
    // In a pass of reads the volume's folder, and each folder on the way, is looked at once.
    FoundEntries* found = net.passEntries();
    std::optional<fs::path> root;
    // The cache key combines the server folder and the volume name, so equal volume names on
    // different servers do not collide.
    const std::string rootKey = serverFolder->native() + "//" + volume->name;
    if (const auto known = found ? found->find(rootKey) : FoundEntries::iterator(); found && known != found->end())
        root = fs::path(known->second);
    else
        root = Network::volumeFolderIn(*serverFolder, *volume);
    // Whether the root came from the cache or was just looked up, a missing root is reported with
    // its volume and server.
    if (!root) {
        noteFailure("the folder of volume " + volume->name + " of " + state.name + " is missing or a link");
        return VOLUME_NOT_EXIST;
    }
    // Stored only after the root is known, so a missing volume folder is looked for again next
    // time.
    if (found)
        found->emplace(rootKey, root->native());
    // The same pass cache is handed on, so folders along the way are also looked at once per pass.
    const auto resolved = resolveInVolume(*root, path.Components(), found);
    if (!resolved)
        return INVALID_PATH;
    host = *resolved;
    return NW_OK;
}

NWCCode ServerPaths::openAttached(const std::string& server, NWConnHandle& handle, std::string& actualName) {
    Session session;
    if (const NWCCode code = sessions.attached(server, session))
        return code;
    // The server must already be attached; the handle opened here is a new one on that session.
    if (const NWCCode code = sessions.open(session.ref, handle))
        return code;
    // The name as the session spells it, which can differ from what the caller typed.
    actualName = session.server;
    return NW_OK;
}

NWCCode ServerPaths::parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle,
                                     std::string& volume, std::string& directory) {
    // Only the "SERVER/VOL:DIR" form passes: a slash is required and UNC is refused.
    if (IsUncPath(path) || path.find('/') == std::string::npos)
        return INVALID_PATH;
    const auto target = ServerPath::Parse(path);
    if (!target || target->Server().empty())
        return INVALID_PATH;
    if (const NWCCode code = openAttached(target->Server(), handle, server))
        return code;
    volume = target->Volume();
    // Drops the volume name and the colon after it from NetWarePath, so "SYS:PUBLIC\X" with volume
    // "SYS" leaves "PUBLIC\X".
    directory = target->NetWarePath().substr(volume.size() + 1);
    return NW_OK;
}

NWCCode ServerPaths::parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) {
    // The opposite split from parseServerPath: only UNC and drive-letter forms are taken.
    if (!IsUncPath(path) && !IsDriveLetterPath(path))
        return INVALID_PATH;
    std::optional<ServerPath> target;
    if (const NWCCode code = splitAnyPath(path, target))
        return code;
    std::string server;
    if (const NWCCode code = openAttached(target->Server(), handle, server))
        return code;
    netWarePath = target->NetWarePath();
    return NW_OK;
}

} // namespace kelmo::netware::emulation
