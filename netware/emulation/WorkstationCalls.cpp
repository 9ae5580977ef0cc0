/*
 * Carries out the workstation-wide calls on the shared workstation file and the servers' states.
 * Reads take a snapshot through the session table. Every change goes through
 * sessions.updateWorkstation, whose callback sets write only when it changed something, so failed
 * or idle calls leave the file as it was. Facts about a server, such as its tree, NDS mode or a
 * user's password hash, are read through ServerAccess one state part at a time. login reads the
 * user, checks the password with no lock held, then records the login in a separate update that
 * looks the connection up again.
 */
#include "netware/emulation/WorkstationCalls.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// Drives are numbered 1 = A: to 26 = Z:, the same keys as the drive table.
bool validDrive(int drive) {
    return drive >= 1 && drive <= 26;
}

// The user a login names: a bindery user, else on an NDS server a user of the tree by its full name.
const ServerObject* loginUser(const ServerState& state, const std::string& userName) {
    const auto contexts = state.binderyContexts();
    const ServerObject* user = nullptr;
    // The loop does not stop at a match, so among several bindery users of that name the last one
    // in objects is taken.
    for (const auto& o : state.objects)
        if (o.type == OT_USER && sameName(o.name, userName) && state.inBindery(o, contexts))
            user = &o;
    // The tree is searched only when no bindery user matched, and only an object of class User is
    // accepted.
    if (!user && state.isNDS())
        if (const ServerObject* nds = state.findByFullName(userName); nds && nds->ndsClass == "User")
            user = nds;
    return user;
}

} // namespace

WorkstationCalls::WorkstationCalls(const Network& net_, const SessionTable& sessions_, const ServerAccess& access_,
                                   const ServerPaths& paths_)
    : net(net_), sessions(sessions_), access(access_), paths(paths_) {}

// scanState is the index of the next connection; it starts at 0 and advances by one per answer.
// E.g. with two connections, states 0 and 1 give their references and 2 gives NO_MORE_ENTRIES. A
// connection removed between calls shifts the later ones, because the index counts positions in
// the current list.
NWCCode WorkstationCalls::scanConnections(std::uint32_t& scanState, NWConnRef& ref) const {
    const auto state = sessions.workstationState();
    if (!state)
        return INVALID_CONNECTION;
    if (scanState >= state->connections.size())
        return NO_MORE_ENTRIES;
    ref = state->connections[scanState++].ref;
    return NW_OK;
}

// Only the tree comes from the server's settings; the rest comes from the session. info is left
// untouched on failure and reset before filling on success, and loggedInObjectId stays 0 unless
// the session is authenticated.
NWCCode WorkstationCalls::connectionInfo(const Session& session, ConnectionInfo& info) const {
    std::string tree;
    const NWCCode code = access.read(
        session,
        [&](const ServerState& state) {
            tree = state.tree;
            return NW_OK;
        },
        StatePart::Settings);
    // A server that cannot be read answers why (its failure detail names the file); one that is gone is no
    // connection.
    if (code)
        return code == UNKNOWN_SERVER ? INVALID_CONNECTION : code;
    info = {};
    info.authenticationState = session.authenticated ? 1 : 0;
    info.connRef = session.ref;
    info.treeName = paddedTree(tree);
    info.loggedInObjectId = session.authenticated ? session.objectId : 0;
    info.serverName = session.server;
    return NW_OK;
}

// Only the authentication and NDS items are numbers here; any other item is INVALID_PARAMETER.
NWCCode WorkstationCalls::numberItem(const Session& session, ConnInfoItem item, std::uint32_t& value) const {
    switch (item) {
    case ConnInfoItem::AuthenticationState:
        value = session.authenticated ? 1 : 0;
        return NW_OK;
    case ConnInfoItem::NDSState: {
        bool nds = false;
        // Any failure to read the server counts as no connection here, not just a server that is
        // gone as in connectionInfo.
        if (access.read(
                session,
                [&](const ServerState& state) {
                    nds = state.isNDS();
                    return NW_OK;
                },
                StatePart::Settings))
            return INVALID_CONNECTION;
        value = nds ? 1 : 0;
        return NW_OK;
    }
    default:
        return INVALID_PARAMETER;
    }
}

// The server name comes straight from the session. The tree goes through connectionInfo, so it
// gets the same padding and the same error answers.
NWCCode WorkstationCalls::textItem(const Session& session, ConnInfoItem item, std::string& text) const {
    if (item == ConnInfoItem::ServerName) {
        text = session.server;
        return NW_OK;
    }
    if (item != ConnInfoItem::TreeName)
        return INVALID_PARAMETER;
    ConnectionInfo info;
    if (const NWCCode code = connectionInfo(session, info))
        return code;
    text = info.treeName;
    return NW_OK;
}

// An empty preferred server means none is set, answered as UNKNOWN_SERVER.
NWCCode WorkstationCalls::preferredServer(std::string& serverName) const {
    const auto state = sessions.workstationState();
    if (!state)
        return INVALID_CONNECTION;
    serverName = state->preferredServer;
    return serverName.empty() ? UNKNOWN_SERVER : NW_OK;
}

NWCCode WorkstationCalls::preferredTree(std::string& treeName) const {
    const auto state = sessions.workstationState();
    if (!state)
        return INVALID_CONNECTION;
    treeName = state->preferredTree;
    // An empty preferred tree answers ERR_NO_SUCH_ENTRY rather than the server's UNKNOWN_SERVER.
    return treeName.empty() ? ERR_NO_SUCH_ENTRY : NW_OK;
}

NWCCode WorkstationCalls::networkServers(std::vector<std::string>& names) const {
    names = net.serverNames();
    return NW_OK;
}

NWCCode WorkstationCalls::attachToServer(const std::string& serverName, NWConnRef& ref) const {
    const auto folder = net.serverFolder(serverName);
    if (!folder)
        return UNKNOWN_SERVER;
    // The connection records the folder's own name converted for the client, not the name as
    // asked, so two spellings that find the same folder share one connection.
    const std::string actual = clientName(folder->filename().string());
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        // Attaching to a server already attached answers its reference and writes nothing.
        if (const WorkstationConnection* existing = state.findServer(actual)) {
            ref = existing->ref;
            return NW_OK;
        }
        WorkstationConnection connection;
        // References come from nextRef, which is only incremented, so this file does not hand out
        // a detached connection's reference again.
        connection.ref = state.nextRef++;
        connection.server = actual;
        state.connections.push_back(connection);
        ref = connection.ref;
        write = true;
        return NW_OK;
    });
}

NWCCode WorkstationCalls::login(NWConnRef ref, const std::string& userName, const std::string& password) const {
    Session session;
    if (const NWCCode code = sessions.byRef(ref, session))
        return code;
    NWObjectId id = 0;
    std::string tree;
    std::string hash;
    const NWCCode found = access.read(
        session,
        [&](const ServerState& state) -> NWCCode {
            tree = state.tree;
            // A missing user fails with FAILURE, the same code as a wrong password.
            const ServerObject* user = loginUser(state, userName);
            if (!user)
                return FAILURE;
            hash = user->passwordHash;
            id = user->id;
            return NW_OK;
        },
        StatePart::Objects);
    if (found)
        return found;
    // Checked with no lock held: hashing takes a moment and must not hold up other programs. An account
    // without a password cannot log in at all: the emulated network lives in files of this machine, and an
    // open SUPERVISOR there would hand every local program the whole network.
    if (!verifyPassword(hash, password))
        return FAILURE;
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        // The connection is looked up again because it may have been detached while the password
        // was being checked.
        WorkstationConnection* connection = state.find(ref);
        if (!connection)
            return INVALID_CONNECTION;
        connection->authenticated = true;
        connection->user = userName;
        connection->objectId = id;
        // A login made while no preference is set makes this server, and its tree when it has one,
        // the preferred ones; later logins leave them.
        if (state.preferredServer.empty())
            state.preferredServer = connection->server;
        if (state.preferredTree.empty() && !tree.empty())
            state.preferredTree = tree;
        write = true;
        return NW_OK;
    });
}

// Only the login is cleared; the connection and its drives stay. A connection that was not logged
// in is still rewritten.
NWCCode WorkstationCalls::logout(NWConnRef ref) const {
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        WorkstationConnection* connection = state.find(ref);
        if (!connection)
            return INVALID_CONNECTION;
        connection->authenticated = false;
        connection->user.clear();
        connection->objectId = 0;
        write = true;
        return NW_OK;
    });
}

// Removes the connection with every drive mapped through it and clears the preferred server when
// it names this one; the preferred tree is kept.
NWCCode WorkstationCalls::detach(NWConnRef ref) const {
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        const auto it = std::find_if(state.connections.begin(), state.connections.end(),
                                     [&](const WorkstationConnection& c) { return c.ref == ref; });
        if (it == state.connections.end())
            return INVALID_CONNECTION;
        if (sameName(state.preferredServer, it->server))
            state.preferredServer.clear();
        state.connections.erase(it);
        std::erase_if(state.drives, [&](const auto& drive) { return drive.second.connRef == ref; });
        write = true;
        return NW_OK;
    });
}

// An unreadable workstation state is IO_ERROR here, while the connection calls answer
// INVALID_CONNECTION.
NWCCode WorkstationCalls::driveStatus(int drive, DriveMapping& mapping) const {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    const auto state = sessions.workstationState();
    if (!state)
        return IO_ERROR;
    const auto it = state->drives.find(drive);
    if (it == state->drives.end())
        return DRIVE_NOT_IN_USE;
    mapping = it->second;
    return NW_OK;
}

// Checks in order: the drive number, that the handle and path name a place on a server, that this
// place is a folder on the host, and that the user can see it. Only then is the file locked to add
// the drive. The checks run without the workstation lock, so a drive taken meanwhile is caught
// inside the update as DRIVE_IN_USE.
NWCCode WorkstationCalls::mapDrive(int drive, NWConnHandle handle, const std::string& path) const {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    Session session;
    std::optional<ServerPath> target;
    if (const NWCCode code = paths.splitHandlePath(handle, path, session, target))
        return code;
    std::shared_ptr<const ServerState> server;
    if (const NWCCode code = access.snapshot(session, server, StatePart::Settings))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*server, *target, host))
        return code;
    std::error_code error;
    // A missing entry, a plain file and an error while checking all answer INVALID_PATH.
    if (!fs::is_directory(host, error))
        return INVALID_PATH;
    // A drive leads only where the user can go: a folder it has rights in, or one on the way to them.
    try {
        if (!access.visible(session, server, *target))
            return INVALID_PATH;
    } catch (const std::exception& e) {
        // A throwing visibility check leaves its message as the failure detail, and the call
        // answers IO_ERROR.
        noteFailure(e.what());
        return IO_ERROR;
    }
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        if (state.drives.count(drive))
            return DRIVE_IN_USE;
        // The mapping keeps the session's reference, which detach uses to drop the drives of a
        // connection it removes.
        state.drives[drive] = {session.ref, target->Key()};
        write = true;
        return NW_OK;
    });
}

NWCCode WorkstationCalls::deleteDriveMapping(int drive) const {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    return sessions.updateWorkstation([&](WorkstationState& state, bool& write) {
        // Writes only when a mapping was removed; a free drive answers NO_SUCH_DRIVE_MAPPING and
        // leaves the file untouched.
        write = state.drives.erase(drive) > 0;
        return write ? NW_OK : NO_SUCH_DRIVE_MAPPING;
    });
}

} // namespace kelmo::netware::emulation
