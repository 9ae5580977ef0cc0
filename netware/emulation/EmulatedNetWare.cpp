#include "netware/emulation/EmulatedNetWare.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/PasswordHash.h"
#include "netware/emulation/ServerModule.h"
#include "netware/emulation/VolumePath.h"

#include "netware/emulation/LockedJsonFile.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MaxObjectName = 47;
constexpr std::size_t MaxSetText = 255;

bool validObjectName(const std::string& name) {
    return !name.empty() && name.size() <= MaxObjectName && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == '/' || c == '\\' || c == ':' ||
               c == ',' || c == ';';
    });
}

std::vector<std::uint8_t> littleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::optional<std::uint32_t> parseNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::string joinComponents(const std::string& volume, const std::vector<std::string>& components) {
    std::string result = upperCase(volume) + ":";
    for (std::size_t i = 0; i < components.size(); ++i)
        result += (i ? "\\" : "") + upperCase(components[i]);
    return result;
}

// Components with "." and ".." taken out lexically; nullopt when ".." would leave the volume.
std::optional<std::vector<std::string>> normalised(const std::vector<std::string>& components) {
    std::vector<std::string> result;
    for (const auto& part : components) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (result.empty())
                return std::nullopt;
            result.pop_back();
        } else {
            result.push_back(part);
        }
    }
    return result;
}

bool isDriveLetterPath(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool isUnc(const std::string& path) {
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// The components of `base` followed by those of `path`, or nullopt when ".." would leave the volume.
std::optional<std::vector<std::string>> appended(std::vector<std::string> base, const std::string& path) {
    for (const auto& part : splitPath(path))
        base.push_back(part);
    return normalised(base);
}

bool validDrive(int drive) {
    return drive >= 1 && drive <= 26;
}

// One step of a scan through `size` entries: FAILURE past the end, else the count and where the scan goes on
// (0 after the last) filled in.
template <typename ScanInfo> NWCCode scanStep(int sequence, std::size_t size, ScanInfo& info) {
    const int count = static_cast<int>(size);
    if (sequence < 0 || sequence >= count)
        return FAILURE;
    info.totalCount = count;
    info.nextSequence = sequence + 1 < count ? sequence + 1 : 0;
    return NW_OK;
}

// A property of a bindery object, or the completion code naming what is missing. A template so that one
// lookup serves a state being read and one being changed.
template <typename State, typename PropertyType>
NWCCode findProperty(State& state, const std::string& object, std::uint16_t type, const std::string& name,
                     PropertyType*& property) {
    auto* o = state.findBinderyObject(object, type);
    if (!o)
        return NO_SUCH_OBJECT;
    property = o->findProperty(name);
    return property ? NW_OK : NO_SUCH_PROPERTY;
}

// The set property of a bindery object and the id of the object named as its member. A missing member
// answers as a missing object does.
template <typename State, typename PropertyType>
NWCCode findSetAndMember(State& state, const std::string& object, std::uint16_t type, const std::string& property,
                         const std::string& member, std::uint16_t memberType, PropertyType*& set,
                         NWObjectId& memberId) {
    const auto* m = state.findBinderyObject(member, memberType);
    if (!m)
        return NO_SUCH_OBJECT;
    if (const NWCCode code = findProperty(state, object, type, property, set))
        return code;
    memberId = m->id;
    return set->isSet() ? NW_OK : NOT_SET_PROPERTY;
}

} // namespace

EmulatedNetWare::EmulatedNetWare(fs::path networkRoot, fs::path workstationFile)
    : net(std::move(networkRoot)), station(std::move(workstationFile)) {}

std::unique_ptr<EmulatedNetWare> EmulatedNetWare::fromEnvironment() {
    return std::make_unique<EmulatedNetWare>(Network::defaultRoot(), Workstation::defaultFile());
}

// --- sessions ---

EmulatedNetWare::Session EmulatedNetWare::sessionOf(const WorkstationConnection& connection) {
    return {connection.ref, connection.server, connection.authenticated, connection.objectId};
}

std::optional<WorkstationState> EmulatedNetWare::workstationState() const {
    try {
        return station.read();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

NWCCode EmulatedNetWare::updateWorkstation(const std::function<NWCCode(WorkstationState&, bool&)>& change) const {
    try {
        return station.update(change);
    } catch (const std::exception&) {
        return IO_ERROR;
    }
}

NWCCode EmulatedNetWare::sessionOfRef(NWConnRef ref, Session& session) const {
    auto state = workstationState();
    if (!state)
        return INVALID_CONNECTION;
    const WorkstationConnection* connection = state->find(ref);
    if (!connection || !net.serverFolder(connection->server))
        return INVALID_CONNECTION;
    session = sessionOf(*connection);
    return NW_OK;
}

NWCCode EmulatedNetWare::sessionOfHandle(NWConnHandle handle, Session& session) const {
    NWConnRef ref = 0;
    {
        std::lock_guard lock(mutex);
        const auto it = handles.find(handle);
        if (it == handles.end())
            return INVALID_CONNECTION;
        ref = it->second;
    }
    return sessionOfRef(ref, session);
}

NWCCode EmulatedNetWare::withSessionOfRef(NWConnRef ref, const std::function<NWCCode(const Session&)>& use) const {
    Session session;
    if (const NWCCode code = sessionOfRef(ref, session))
        return code;
    return use(session);
}

NWCCode EmulatedNetWare::withSessionOfHandle(NWConnHandle handle,
                                             const std::function<NWCCode(const Session&)>& use) const {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    return use(session);
}

NWCCode EmulatedNetWare::attachedSession(const std::string& server, Session& session) const {
    auto state = workstationState();
    if (!state)
        return IO_ERROR;
    const WorkstationConnection* connection = state->findServer(server);
    if (!connection)
        return UNKNOWN_SERVER;
    session = sessionOf(*connection);
    return NW_OK;
}

NWCCode EmulatedNetWare::readState(const Session& session,
                                   const std::function<NWCCode(const ServerState&)>& reader) const {
    NWCCode code = UNKNOWN_SERVER;
    try {
        net.read(session.server, [&](const ServerState& state) { code = reader(state); });
    } catch (const std::exception&) {
        return IO_ERROR;
    }
    return code;
}

NWCCode EmulatedNetWare::changeState(const Session& session, bool needsSupervisor,
                                     const std::function<NWCCode(ServerState&)>& change) const {
    if (!session.authenticated)
        return ACCESS_DENIED;
    try {
        return net.update(session.server, [&](ServerState& state) -> NWCCode {
            if (needsSupervisor && !isSupervisor(session, state))
                return ACCESS_DENIED;
            return change(state);
        });
    } catch (const std::exception&) {
        return IO_ERROR;
    }
}

NWCCode EmulatedNetWare::readServer(NWConnHandle handle,
                                    const std::function<NWCCode(const ServerState&)>& reader) const {
    return withSessionOfHandle(handle, [&](const Session& session) { return readState(session, reader); });
}

NWCCode EmulatedNetWare::readServerLoggedIn(NWConnHandle handle,
                                            const std::function<NWCCode(const ServerState&)>& reader) const {
    return withSessionOfHandle(handle, [&](const Session& session) {
        return session.authenticated ? readState(session, reader) : ACCESS_DENIED;
    });
}

NWCCode EmulatedNetWare::binderyChange(NWConnHandle handle, const std::function<NWCCode(ServerState&)>& change) {
    return withSessionOfHandle(handle, [&](const Session& session) { return changeState(session, true, change); });
}

bool EmulatedNetWare::isSupervisor(const Session& session, const ServerState& state) const {
    if (!session.authenticated)
        return false;
    const ServerObject* object = state.findObject(session.objectId);
    if (!object)
        return false;
    if (object->supervisor)
        return true;
    if (const Property* equals = object->findProperty("SECURITY_EQUALS"))
        for (NWObjectId id : equals->members)
            if (const ServerObject* other = state.findObject(id); other && other->supervisor)
                return true;
    return false;
}

NWCCode EmulatedNetWare::fileAccess(const Session& session, const ServerPath& path, FileAccess access) const {
    Accessor who{session.authenticated, false, session.objectId};
    if (session.authenticated)
        if (const NWCCode code = readState(session, [&](const ServerState& state) {
                who.supervisor = isSupervisor(session, state);
                return NW_OK;
            }))
            return code;
    return checkFileAccess(who, path.volume, path.components, access);
}

NWCCode EmulatedNetWare::accessibleFile(const std::string& path, FileAccess access, ServerPath& target,
                                        fs::path& host) const {
    if (const NWCCode code = splitAnyPath(path, target))
        return code;
    Session session;
    if (const NWCCode code = attachedSession(target.server, session))
        return code;
    if (const NWCCode code = fileAccess(session, target, access))
        return code;
    return hostPathOf(target, host);
}

fs::path EmulatedNetWare::lockFileOf(const ServerPath& path) const {
    const auto folder = net.serverFolder(path.server);
    return FileLocks::lockFileOf(folder ? *folder : net.root(), joinComponents(path.volume, path.components));
}

NWCCode EmulatedNetWare::fillInfo(const Session& session, ConnectionInfo& info) const {
    std::string tree;
    const NWCCode code = readState(session, [&](const ServerState& state) {
        tree = state.tree;
        return NW_OK;
    });
    if (code)
        return INVALID_CONNECTION;
    info = {};
    info.authenticationState = session.authenticated ? 1 : 0;
    info.connRef = session.ref;
    info.treeName = paddedTree(tree);
    info.loggedInObjectId = session.authenticated ? session.objectId : 0;
    info.serverName = session.server;
    return NW_OK;
}

NWCCode EmulatedNetWare::numberItem(const Session& session, ConnInfoItem item, std::uint32_t& value) const {
    switch (item) {
    case ConnInfoItem::AuthenticationState:
        value = session.authenticated ? 1 : 0;
        return NW_OK;
    case ConnInfoItem::NDSState: {
        bool nds = false;
        if (readState(session, [&](const ServerState& state) {
                nds = state.isNDS();
                return NW_OK;
            }))
            return INVALID_CONNECTION;
        value = nds ? 1 : 0;
        return NW_OK;
    }
    default:
        return INVALID_PARAMETER;
    }
}

NWCCode EmulatedNetWare::textItem(const Session& session, ConnInfoItem item, std::string& text) const {
    if (item == ConnInfoItem::ServerName) {
        text = session.server;
        return NW_OK;
    }
    if (item != ConnInfoItem::TreeName)
        return INVALID_PARAMETER;
    ConnectionInfo info;
    if (const NWCCode code = fillInfo(session, info))
        return code;
    text = info.treeName;
    return NW_OK;
}

// --- connections ---

NWCCode EmulatedNetWare::scanConnections(std::uint32_t& scanState, NWConnRef& ref) {
    const auto state = workstationState();
    if (!state)
        return INVALID_CONNECTION;
    if (scanState >= state->connections.size())
        return NO_MORE_ENTRIES;
    ref = state->connections[scanState++].ref;
    return NW_OK;
}

NWCCode EmulatedNetWare::connectionInfo(NWConnRef ref, ConnectionInfo& info) {
    return withSessionOfRef(ref, [&](const Session& session) { return fillInfo(session, info); });
}

NWCCode EmulatedNetWare::connectionInfoByHandle(NWConnHandle handle, ConnectionInfo& info) {
    return withSessionOfHandle(handle, [&](const Session& session) { return fillInfo(session, info); });
}

NWCCode EmulatedNetWare::connectionNumber(NWConnRef ref, ConnInfoItem item, std::uint32_t& value) {
    return withSessionOfRef(ref, [&](const Session& session) { return numberItem(session, item, value); });
}

NWCCode EmulatedNetWare::handleNumber(NWConnHandle handle, ConnInfoItem item, std::uint32_t& value) {
    return withSessionOfHandle(handle, [&](const Session& session) { return numberItem(session, item, value); });
}

NWCCode EmulatedNetWare::connectionText(NWConnRef ref, ConnInfoItem item, std::string& text) {
    return withSessionOfRef(ref, [&](const Session& session) { return textItem(session, item, text); });
}

NWCCode EmulatedNetWare::handleText(NWConnHandle handle, ConnInfoItem item, std::string& text) {
    return withSessionOfHandle(handle, [&](const Session& session) { return textItem(session, item, text); });
}

NWCCode EmulatedNetWare::openConnection(NWConnRef ref, NWConnHandle& handle) {
    return openFor(ref, handle);
}

NWCCode EmulatedNetWare::openFor(NWConnRef ref, NWConnHandle& handle) {
    Session session;
    if (const NWCCode code = sessionOfRef(ref, session))
        return code;
    std::lock_guard lock(mutex);
    handle = nextHandle++;
    if (nextHandle == 0)
        nextHandle = 1;
    handles[handle] = ref;
    return NW_OK;
}

NWCCode EmulatedNetWare::closeConnection(NWConnHandle handle) {
    std::lock_guard lock(mutex);
    if (handles.erase(handle) == 0)
        return INVALID_CONNECTION;
    for (auto it = dirHandles.begin(); it != dirHandles.end();)
        it = it->second.connection == handle ? dirHandles.erase(it) : std::next(it);
    return NW_OK;
}

NWCCode EmulatedNetWare::connRefOfHandle(NWConnHandle handle, NWConnRef& ref) {
    std::lock_guard lock(mutex);
    const auto it = handles.find(handle);
    if (it == handles.end())
        return INVALID_CONNECTION;
    ref = it->second;
    return NW_OK;
}

NWCCode EmulatedNetWare::preferredServer(std::string& serverName) {
    const auto state = workstationState();
    if (!state)
        return INVALID_CONNECTION;
    serverName = state->preferredServer;
    return serverName.empty() ? UNKNOWN_SERVER : NW_OK;
}

NWCCode EmulatedNetWare::preferredTree(std::string& treeName) {
    const auto state = workstationState();
    if (!state)
        return INVALID_CONNECTION;
    treeName = state->preferredTree;
    return treeName.empty() ? ERR_NO_SUCH_ENTRY : NW_OK;
}

// --- attaching and logging in ---

NWCCode EmulatedNetWare::networkServers(std::vector<std::string>& names) {
    names = net.serverNames();
    return NW_OK;
}

NWCCode EmulatedNetWare::attachToServer(const std::string& serverName, NWConnRef& ref) {
    const auto folder = net.serverFolder(serverName);
    if (!folder)
        return UNKNOWN_SERVER;
    const std::string actual = clientName(folder->filename().string());
    return updateWorkstation([&](WorkstationState& state, bool& write) {
        if (const WorkstationConnection* existing = state.findServer(actual)) {
            ref = existing->ref;
            return NW_OK;
        }
        WorkstationConnection connection;
        connection.ref = state.nextRef++;
        connection.server = actual;
        state.connections.push_back(connection);
        ref = connection.ref;
        write = true;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::login(NWConnRef ref, const std::string& userName, const std::string& password) {
    Session session;
    if (const NWCCode code = sessionOfRef(ref, session))
        return code;
    NWObjectId id = 0;
    std::string tree;
    std::string hash;
    const NWCCode found = readState(session, [&](const ServerState& state) -> NWCCode {
        tree = state.tree;
        const ServerObject* user = nullptr;
        for (const auto& o : state.objects)
            if (state.inBindery(o) && o.type == OT_USER && sameName(o.name, userName))
                user = &o;
        if (!user && state.isNDS())
            if (const ServerObject* nds = state.findByFullName(userName); nds && nds->ndsClass == "User")
                user = nds;
        if (!user)
            return FAILURE;
        hash = user->passwordHash;
        id = user->id;
        return NW_OK;
    });
    if (found)
        return found;
    // Checked after the server's lock is given up: hashing takes a moment and must not hold up other
    // programs. An account without a password cannot log in at all: the emulated network lives in files
    // of this machine, and an open SUPERVISOR there would hand every local program the whole network.
    if (!verifyPassword(hash, password))
        return FAILURE;
    return updateWorkstation([&](WorkstationState& state, bool& write) {
        WorkstationConnection* connection = state.find(ref);
        if (!connection)
            return INVALID_CONNECTION;
        connection->authenticated = true;
        connection->user = userName;
        connection->objectId = id;
        if (state.preferredServer.empty())
            state.preferredServer = connection->server;
        if (state.preferredTree.empty() && !tree.empty())
            state.preferredTree = tree;
        write = true;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::logout(NWConnRef ref) {
    return updateWorkstation([&](WorkstationState& state, bool& write) {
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

NWCCode EmulatedNetWare::detach(NWConnRef ref) {
    return updateWorkstation([&](WorkstationState& state, bool& write) {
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

// --- drives ---

NWCCode EmulatedNetWare::driveStatus(int drive, DriveMapping& mapping) {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    const auto state = workstationState();
    if (!state)
        return IO_ERROR;
    const auto it = state->drives.find(drive);
    if (it == state->drives.end())
        return DRIVE_NOT_IN_USE;
    mapping = it->second;
    return NW_OK;
}

NWCCode EmulatedNetWare::mapDrive(int drive, NWConnHandle handle, const std::string& path) {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    ServerPath target;
    if (const NWCCode code = splitSessionPath(session, path, target))
        return code;
    fs::path host;
    if (const NWCCode code = hostPathOf(target, host))
        return code;
    if (!fs::is_directory(host))
        return INVALID_PATH;
    return updateWorkstation([&](WorkstationState& state, bool& write) {
        if (state.drives.count(drive))
            return DRIVE_IN_USE;
        state.drives[drive] = {session.ref, joinComponents(target.volume, target.components)};
        write = true;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::deleteDriveMapping(int drive) {
    if (!validDrive(drive))
        return INVALID_DRIVE;
    return updateWorkstation([&](WorkstationState& state, bool& write) {
        write = state.drives.erase(drive) > 0;
        return write ? NW_OK : NO_SUCH_DRIVE_MAPPING;
    });
}

// --- paths ---

NWCCode EmulatedNetWare::splitSessionPath(const Session& session, const std::string& path, ServerPath& result) const {
    std::string rest = path;
    const auto colon = rest.find(':');
    if (colon == std::string::npos)
        return INVALID_PATH;
    const auto slash = rest.find('/');
    result.server = session.server;
    if (slash != std::string::npos && slash < colon) {
        if (!sameName(rest.substr(0, slash), session.server))
            return INVALID_PATH;
        rest.erase(0, slash + 1);
    }
    const auto volumeEnd = rest.find(':');
    result.volume = rest.substr(0, volumeEnd);
    const auto components = normalised(splitPath(rest.substr(volumeEnd + 1)));
    if (!components || result.volume.empty())
        return INVALID_PATH;
    result.components = *components;
    return NW_OK;
}

NWCCode EmulatedNetWare::splitAnyPath(const std::string& path, ServerPath& result) const {
    if (isUnc(path)) {
        const auto parts = splitPath(path);
        if (parts.size() < 2)
            return INVALID_PATH;
        const auto components = normalised(std::vector<std::string>(parts.begin() + 2, parts.end()));
        if (!components)
            return INVALID_PATH;
        result = {parts[0], parts[1], *components};
        return NW_OK;
    }
    if (isDriveLetterPath(path)) {
        const int drive = (path[0] & ~0x20) - 'A' + 1;
        auto state = workstationState();
        if (!state)
            return IO_ERROR;
        const auto it = state->drives.find(drive);
        if (it == state->drives.end())
            return INVALID_PATH;
        const WorkstationConnection* connection = state->find(it->second.connRef);
        if (!connection)
            return INVALID_CONNECTION;
        if (const NWCCode code = splitSessionPath(sessionOf(*connection), it->second.path, result))
            return code;
        const auto clean = appended(result.components, path.substr(2));
        if (!clean)
            return INVALID_PATH;
        result.components = *clean;
        return NW_OK;
    }
    const auto slash = path.find('/');
    const auto colon = path.find(':');
    if (slash == std::string::npos || colon == std::string::npos || slash > colon)
        return INVALID_PATH;
    Session session;
    session.server = path.substr(0, slash);
    return splitSessionPath(session, path, result);
}

NWCCode EmulatedNetWare::hostPathOf(const ServerPath& path, fs::path& host) const {
    std::optional<fs::path> volume;
    try {
        if (!net.serverFolder(path.server))
            return UNKNOWN_SERVER;
        volume = net.volumeFolder(path.server, path.volume);
    } catch (const std::exception&) {
        return IO_ERROR;
    }
    if (!volume)
        return VOLUME_NOT_EXIST;
    const auto resolved = resolveInVolume(*volume, path.components);
    if (!resolved)
        return INVALID_PATH;
    host = *resolved;
    return NW_OK;
}

NWCCode EmulatedNetWare::localPath(const std::string& path, std::string& hostPath) {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Read, target, host))
        return code;
    hostPath = host.string();
    return NW_OK;
}

NWCCode EmulatedNetWare::readFile(const std::string& path, std::string& content) {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Read, target, host))
        return code;
    return locks.whileUnlocked(lockFileOf(target), [&]() -> NWCCode {
        std::error_code error;
        if (!fs::is_regular_file(host, error))
            return fs::exists(host, error) ? NO_OPEN_PRIVILEGE : INVALID_PATH;
        std::ifstream in(host, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in || in.bad())
            return IO_ERROR;
        content = bytes.str();
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::writeFile(const std::string& path, const std::string& content) {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Write, target, host))
        return code;
    if (target.components.empty())
        return INVALID_PATH;
    return locks.whileUnlocked(lockFileOf(target), [&]() -> NWCCode {
        std::error_code error;
        if (!fs::is_directory(host.parent_path(), error))
            return INVALID_PATH;
        if (fs::is_directory(host, error))
            return NO_OPEN_PRIVILEGE;
        try {
            writeFileAtomically(host, content);
        } catch (const std::exception&) {
            return IO_ERROR;
        }
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::lockFile(const std::string& path) {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Read, target, host))
        return code;
    return locks.lock(lockFileOf(target));
}

NWCCode EmulatedNetWare::unlockFile(const std::string& path) {
    ServerPath target;
    if (const NWCCode code = splitAnyPath(path, target))
        return code;
    return locks.unlock(lockFileOf(target));
}

NWCCode EmulatedNetWare::openAttached(const std::string& server, NWConnHandle& handle, std::string& actualName) {
    Session session;
    if (const NWCCode code = attachedSession(server, session))
        return code;
    if (const NWCCode code = openFor(session.ref, handle))
        return code;
    actualName = session.server;
    return NW_OK;
}

NWCCode EmulatedNetWare::parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle,
                                         std::string& volume, std::string& directory) {
    const auto slash = path.find('/');
    const auto colon = path.find(':');
    if (slash == std::string::npos || colon == std::string::npos || slash > colon)
        return INVALID_PATH;
    if (const NWCCode code = openAttached(path.substr(0, slash), handle, server))
        return code;
    volume = path.substr(slash + 1, colon - slash - 1);
    directory = path.substr(colon + 1);
    return NW_OK;
}

NWCCode EmulatedNetWare::parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) {
    ServerPath target;
    if (!isUnc(path) && !isDriveLetterPath(path))
        return INVALID_PATH;
    if (const NWCCode code = splitAnyPath(path, target))
        return code;
    std::string server;
    if (const NWCCode code = openAttached(target.server, handle, server))
        return code;
    netWarePath = target.volume + ":";
    for (std::size_t i = 0; i < target.components.size(); ++i)
        netWarePath += (i ? "\\" : "") + target.components[i];
    return NW_OK;
}

// --- server and volumes ---

NWCCode EmulatedNetWare::serverName(NWConnHandle handle, std::string& name) {
    return withSessionOfHandle(handle, [&](const Session& session) {
        name = session.server;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::volumeNumber(NWConnHandle handle, const std::string& volume, int& number) {
    return readServer(handle, [&](const ServerState& state) {
        const Volume* found = state.findVolume(volume);
        if (!found)
            return VOLUME_NOT_EXIST;
        number = static_cast<int>(found - state.volumes.data());
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::volumeName(NWConnHandle handle, int number, std::string& volume) {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (number < 0 || number > 255)
        return INVALID_PARAMETER;
    return readState(session, [&](const ServerState& state) {
        volume = static_cast<std::size_t>(number) < state.volumes.size()
                     ? state.volumes[static_cast<std::size_t>(number)].name
                     : std::string();
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                                          std::vector<std::uint8_t>& nameSpaces) {
    return readServer(handle, [&](const ServerState& state) {
        const Volume* found = state.findVolume(volume);
        if (!found)
            return VOLUME_NOT_EXIST;
        nameSpaces = found->nameSpaces;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::checkNameSpace(const Session& session, const std::string& volume, std::uint8_t nameSpace,
                                        NWCCode missingVolume) const {
    return readState(session, [&](const ServerState& state) {
        const Volume* found = state.findVolume(volume);
        if (!found)
            return missingVolume;
        return found->hasNameSpace(nameSpace) ? NW_OK : INVALID_NAME_SPACE;
    });
}

NWCCode EmulatedNetWare::allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                                           NWDirHandle& dirHandle) {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    ServerPath target;
    if (const NWCCode code = splitSessionPath(session, path, target))
        return code;
    if (const NWCCode code = checkNameSpace(session, target.volume, nameSpace, VOLUME_NOT_EXIST))
        return code;
    if (const NWCCode code = fileAccess(session, target, FileAccess::Read))
        return code;
    fs::path host;
    if (const NWCCode code = hostPathOf(target, host))
        return code;
    if (!fs::is_directory(host))
        return INVALID_PATH;
    std::lock_guard lock(mutex);
    for (int candidate = 1; candidate <= 255; ++candidate) {
        const auto number = static_cast<NWDirHandle>(candidate);
        if (!dirHandles.count(number)) {
            dirHandles[number] = {handle, target.volume, target.components, {}};
            dirHandle = number;
            return NW_OK;
        }
    }
    return NO_DIR_HANDLES;
}

NWCCode EmulatedNetWare::releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) {
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    if (it == dirHandles.end() || it->second.connection != handle)
        return INVALID_DIR_HANDLE;
    dirHandles.erase(it);
    return NW_OK;
}

NWCCode EmulatedNetWare::dirHandlePath(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                       ServerPath& result) {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (dirHandle == 0)
        return splitSessionPath(session, path, result);
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    if (it == dirHandles.end() || it->second.connection != handle)
        return INVALID_DIR_HANDLE;
    const auto clean = appended(it->second.components, path);
    if (!clean)
        return INVALID_PATH;
    result = {session.server, it->second.volume, *clean};
    return NW_OK;
}

NWCCode EmulatedNetWare::readListing(NWConnHandle handle, const ServerPath& target, std::uint8_t nameSpace,
                                     std::vector<DirEntry>& entries) const {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (const NWCCode code = checkNameSpace(session, target.volume, nameSpace, INVALID_NAME_SPACE))
        return code;
    fs::path host;
    if (const NWCCode code = hostPathOf(target, host))
        return code;
    std::error_code error;
    for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
        // A volume holds no links: one could lead out of the volume, so the scan does not show them.
        if (it->is_symlink(error) || error)
            continue;
        DirEntry candidate;
        candidate.name = clientName(it->path().filename().string());
        if (it->is_directory(error))
            candidate.attributes |= FA_DIRECTORY;
        if (!candidate.name.empty() && candidate.name.front() == '.')
            candidate.attributes |= FA_HIDDEN;
        if (nameSpace == NW_NS_DOS)
            candidate.name = upperCase(candidate.name);
        entries.push_back(candidate);
    }
    if (error)
        return IO_ERROR;
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return NW_OK;
}

NWCCode EmulatedNetWare::listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                                   std::shared_ptr<const std::vector<DirEntry>>& listing) {
    ServerPath target;
    {
        std::lock_guard lock(mutex);
        const auto it = dirHandles.find(dirHandle);
        if (dirHandle == 0 || it == dirHandles.end() || it->second.connection != handle)
            return INVALID_DIR_HANDLE;
        if (const auto cached = it->second.listings.find(nameSpace); cached != it->second.listings.end()) {
            listing = cached->second;
            return NW_OK;
        }
    }
    // The folder is read once per directory handle and name space: a scan steps through that snapshot,
    // as a server's scan steps through the directory it had when the handle was allocated.
    if (const NWCCode code = dirHandlePath(handle, dirHandle, "", target))
        return code;
    auto entries = std::make_shared<std::vector<DirEntry>>();
    if (const NWCCode code = readListing(handle, target, nameSpace, *entries))
        return code;
    std::lock_guard lock(mutex);
    if (const auto it = dirHandles.find(dirHandle); it != dirHandles.end() && it->second.connection == handle)
        it->second.listings[nameSpace] = entries;
    listing = std::move(entries);
    return NW_OK;
}

NWCCode EmulatedNetWare::scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                                        std::uint32_t searchAttributes, std::int32_t& sequence,
                                        const std::string& pattern, DirEntry& entry) {
    std::shared_ptr<const std::vector<DirEntry>> listing;
    if (const NWCCode code = listingOf(handle, dirHandle, nameSpace, listing))
        return code;
    const std::vector<DirEntry>& entries = *listing;
    const std::size_t start = sequence < 0 ? 0 : static_cast<std::size_t>(sequence) + 1;
    for (std::size_t i = start; i < entries.size(); ++i) {
        const DirEntry& candidate = entries[i];
        const bool directory = (candidate.attributes & FA_DIRECTORY) != 0;
        const bool kindWanted = (searchAttributes & SA_SUBDIR_FILES)  ? true
                                : (searchAttributes & SA_SUBDIR_ONLY) ? directory
                                                                      : !directory;
        const std::uint32_t special = candidate.attributes & (FA_HIDDEN | FA_SYSTEM);
        if (!kindWanted || (special & ~searchAttributes) != 0 || !matchesPattern(pattern, candidate.name))
            continue;
        sequence = static_cast<std::int32_t>(i);
        entry = candidate;
        return NW_OK;
    }
    return NO_MORE_ENTRIES;
}

NWCCode EmulatedNetWare::createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                         std::uint8_t /*accessMask*/) {
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, target))
        return code;
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (!session.authenticated)
        return ACCESS_DENIED;
    if (target.components.empty())
        return INVALID_PATH;
    if (const NWCCode code = fileAccess(session, target, FileAccess::Write))
        return code;
    fs::path host;
    if (const NWCCode code = hostPathOf(target, host))
        return code;
    if (fs::exists(host))
        return FILE_EXISTS;
    if (!fs::is_directory(host.parent_path()))
        return INVALID_PATH;
    std::error_code error;
    return fs::create_directory(host, error) ? NW_OK : IO_ERROR;
}

NWCCode EmulatedNetWare::addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path,
                                    NWObjectId objectId, std::uint16_t rights) {
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, target))
        return code;
    fs::path host;
    if (const NWCCode code = hostPathOf(target, host))
        return code;
    if (!fs::exists(host))
        return INVALID_PATH;
    const std::string key = joinComponents(target.volume, target.components);
    return binderyChange(handle, [&](ServerState& state) {
        if (!state.findObject(objectId))
            return NO_SUCH_OBJECT;
        for (auto& trustee : state.trustees)
            if (trustee.path == key && trustee.objectId == objectId) {
                trustee.rights = rights;
                return NW_OK;
            }
        state.trustees.push_back({key, objectId, rights});
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) {
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, 0, path, target))
        return code;
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    const std::string key = joinComponents(target.volume, target.components);
    return readState(session, [&](const ServerState& state) {
        list.clear();
        for (const auto& trustee : state.trustees)
            if (trustee.path == key)
                list.push_back({trustee.objectId, trustee.rights});
        return NW_OK;
    });
}

// --- bindery ---

NWCCode EmulatedNetWare::scanObject(NWConnHandle handle, const std::string& pattern, std::uint16_t type,
                                    NWObjectId& lastId, BinderyObject& object) {
    return readServerLoggedIn(handle, [&](const ServerState& state) {
        // The next object by id: one pass, no sorting, so that walking the bindery stays linear per step.
        const auto binderyContexts = state.binderyContexts();
        const ServerObject* next = nullptr;
        for (const ServerObject& o : state.objects) {
            if ((lastId != NoObjectId && o.id <= lastId) || (next && o.id >= next->id))
                continue;
            if ((type != OT_WILD && o.type != type) || !state.inBindery(o, binderyContexts) ||
                !matchesPattern(pattern, o.name))
                continue;
            next = &o;
        }
        if (!next)
            return NO_SUCH_OBJECT;
        object = {next->id, upperCase(next->name), next->type, next->flags, next->security, !next->properties.empty()};
        lastId = next->id;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::objectId(NWConnHandle handle, const std::string& name, std::uint16_t type, NWObjectId& id) {
    return readServer(handle, [&](const ServerState& state) {
        const ServerObject* o = state.findBinderyObject(name, type);
        if (!o)
            return NO_SUCH_OBJECT;
        id = o->id;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::objectName(NWConnHandle handle, NWObjectId id, std::string& name, std::uint16_t& type) {
    return readServer(handle, [&](const ServerState& state) {
        const ServerObject* o = state.findObject(id);
        if (!o || !state.inBindery(*o))
            return NO_SUCH_OBJECT;
        name = upperCase(o->name);
        type = o->type;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::createObject(NWConnHandle handle, const std::string& name, std::uint16_t type,
                                      std::uint8_t flags, std::uint8_t security) {
    if (!validObjectName(name) || type == OT_WILD || type == 0)
        return INVALID_NAME;
    return binderyChange(handle, [&](ServerState& state) {
        if (state.findBinderyObject(name, type))
            return OBJECT_EXISTS;
        ServerObject object;
        object.id = state.allocateId();
        object.name = upperCase(name);
        object.type = type;
        object.flags = flags;
        object.security = security;
        state.objects.push_back(object);
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::deleteObject(NWConnHandle handle, const std::string& name, std::uint16_t type) {
    return binderyChange(handle, [&](ServerState& state) {
        ServerObject* object = state.findBinderyObject(name, type);
        if (!object)
            return NO_SUCH_OBJECT;
        const NWObjectId id = object->id;
        std::erase_if(state.objects, [&](const ServerObject& o) { return o.id == id; });
        for (auto& o : state.objects)
            for (auto& p : o.properties)
                std::erase(p.members, id);
        std::erase_if(state.trustees, [&](const Trustee& t) { return t.objectId == id; });
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::createProperty(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, std::uint8_t flags, std::uint8_t security) {
    if (!validObjectName(property) || property.size() > 15)
        return INVALID_NAME;
    return binderyChange(handle, [&](ServerState& state) {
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
    });
}

NWCCode EmulatedNetWare::writePropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                            const std::string& property, int segment, const PropertySegment& data,
                                            bool moreSegments) {
    return binderyChange(handle, [&](ServerState& state) {
        Property* p = nullptr;
        if (const NWCCode code = findProperty(state, object, type, property, p))
            return code;
        if (p->isSet())
            return INVALID_PARAMETER;
        if (segment < 1 || segment > 255 || static_cast<std::size_t>(segment) > p->segments.size() + 1)
            return NO_SUCH_SEGMENT;
        const auto index = static_cast<std::size_t>(segment - 1);
        if (index == p->segments.size())
            p->segments.push_back(data);
        else
            p->segments[index] = data;
        if (!moreSegments)
            p->segments.resize(index + 1);
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::readPropertyValue(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                           const std::string& property, int segment, PropertySegment& data,
                                           bool& moreSegments, std::uint8_t& flags) {
    return readServerLoggedIn(handle, [&](const ServerState& state) {
        const Property* p = nullptr;
        if (const NWCCode code = findProperty(state, object, type, property, p))
            return code;
        std::vector<PropertySegment> segments = p->segments;
        if (p->isSet()) {
            // Members as ids of four bytes, most significant first, 32 to a segment.
            segments.clear();
            for (std::size_t i = 0; i < p->members.size(); ++i) {
                if (i % 32 == 0)
                    segments.push_back(PropertySegment{});
                for (int b = 0; b < 4; ++b)
                    segments.back()[(i % 32) * 4 + static_cast<std::size_t>(b)] =
                        static_cast<std::uint8_t>(p->members[i] >> (24 - 8 * b));
            }
        }
        if (segment < 1 || static_cast<std::size_t>(segment) > segments.size())
            return NO_SUCH_SEGMENT;
        data = segments[static_cast<std::size_t>(segment - 1)];
        moreSegments = static_cast<std::size_t>(segment) < segments.size();
        flags = p->flags;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::changeSetMembers(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                          const std::string& property, const std::string& member,
                                          std::uint16_t memberType, const MembersChange& change) {
    return binderyChange(handle, [&](ServerState& state) {
        Property* set = nullptr;
        NWObjectId id = 0;
        if (const NWCCode code = findSetAndMember(state, object, type, property, member, memberType, set, id))
            return code;
        return change(set->members, id);
    });
}

NWCCode EmulatedNetWare::addObjectToSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                        const std::string& property, const std::string& member,
                                        std::uint16_t memberType) {
    return changeSetMembers(handle, object, type, property, member, memberType, [](auto& members, NWObjectId id) {
        if (std::find(members.begin(), members.end(), id) != members.end())
            return MEMBER_ALREADY_EXISTS;
        members.push_back(id);
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::deleteObjectFromSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                             const std::string& property, const std::string& member,
                                             std::uint16_t memberType) {
    return changeSetMembers(handle, object, type, property, member, memberType, [](auto& members, NWObjectId id) {
        const auto it = std::find(members.begin(), members.end(), id);
        if (it == members.end())
            return NO_SUCH_MEMBER;
        members.erase(it);
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::isObjectInSet(NWConnHandle handle, const std::string& object, std::uint16_t type,
                                       const std::string& property, const std::string& member,
                                       std::uint16_t memberType) {
    return readServerLoggedIn(handle, [&](const ServerState& state) {
        const Property* set = nullptr;
        NWObjectId id = 0;
        if (const NWCCode code = findSetAndMember(state, object, type, property, member, memberType, set, id))
            return code;
        return std::find(set->members.begin(), set->members.end(), id) != set->members.end() ? NW_OK : NO_SUCH_MEMBER;
    });
}

// --- NDS ---

NWCCode EmulatedNetWare::setPreferredTree(const std::string& treeName) {
    std::lock_guard lock(mutex);
    preferredTreeName = unpaddedTree(treeName);
    return NW_OK;
}

NWCCode EmulatedNetWare::createContext(NWDSContext& context) {
    std::string tree;
    {
        std::lock_guard lock(mutex);
        tree = preferredTreeName;
    }
    if (tree.empty()) {
        const auto state = workstationState();
        if (!state)
            return ERR_NO_SUCH_ENTRY;
        tree = state->preferredTree;
    }
    if (tree.empty())
        return ERR_NO_SUCH_ENTRY;
    std::lock_guard lock(mutex);
    context = nextContext++;
    contexts[context] = Context{DCV_DEFAULT_FLAGS, "[Root]", tree};
    return NW_OK;
}

NWCCode EmulatedNetWare::freeContext(NWDSContext context) {
    std::lock_guard lock(mutex);
    return contexts.erase(context) ? NW_OK : ERR_BAD_CONTEXT;
}

NWCCode EmulatedNetWare::withContext(NWDSContext context, const std::function<void(Context&)>& use) {
    std::lock_guard lock(mutex);
    const auto it = contexts.find(context);
    if (it == contexts.end())
        return ERR_BAD_CONTEXT;
    use(it->second);
    return NW_OK;
}

NWCCode EmulatedNetWare::contextFlags(NWDSContext context, std::uint32_t& flags) {
    return withContext(context, [&](Context& c) { flags = c.flags; });
}

NWCCode EmulatedNetWare::setContextFlags(NWDSContext context, std::uint32_t flags) {
    return withContext(context, [&](Context& c) { c.flags = flags; });
}

NWCCode EmulatedNetWare::nameContext(NWDSContext context, std::string& name) {
    return withContext(context, [&](Context& c) { name = c.nameContext; });
}

NWCCode EmulatedNetWare::setNameContext(NWDSContext context, const std::string& name) {
    return withContext(context, [&](Context& c) { c.nameContext = name.empty() ? "[Root]" : name; });
}

NWCCode EmulatedNetWare::contextServer(NWDSContext context, Context& copy, std::string& server) {
    if (const NWCCode code = withContext(context, [&](Context& c) { copy = c; }))
        return code;
    const auto state = workstationState();
    if (!state)
        return ERR_NO_SUCH_ENTRY;
    // The tree answers through an attached server of that tree, an authenticated one first.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& connection : state->connections) {
            if (pass == 0 && !connection.authenticated)
                continue;
            std::string tree;
            try {
                net.read(connection.server, [&](const ServerState& s) { tree = s.tree; });
            } catch (const std::exception&) {
                continue;
            }
            if (!tree.empty() && sameName(tree, copy.tree)) {
                server = connection.server;
                return NW_OK;
            }
        }
    return ERR_NO_SUCH_ENTRY;
}

NWCCode EmulatedNetWare::readTree(NWDSContext context,
                                  const std::function<NWCCode(const ServerState&, const Context&)>& reader) {
    Context copy;
    std::string server;
    if (const NWCCode code = contextServer(context, copy, server))
        return code;
    NWCCode code = ERR_NO_SUCH_ENTRY;
    try {
        net.read(server, [&](const ServerState& state) { code = reader(state, copy); });
    } catch (const std::exception&) {
        return ERR_NO_SUCH_ENTRY;
    }
    return code;
}

std::optional<NWObjectId> EmulatedNetWare::resolveName(const ServerState& state, const Context& context,
                                                       const std::string& name) const {
    if (name.empty() || sameName(name, "[Root]"))
        return 0;
    std::string bare = name;
    while (!bare.empty() && bare.back() == '.')
        bare.pop_back();
    const bool absolute = !bare.empty() && bare.front() == '.';
    if (!absolute && !sameName(context.nameContext, "[Root]")) {
        std::string base = context.nameContext;
        if (!base.empty() && base.front() == '.')
            base.erase(0, 1);
        if (const ServerObject* o = state.findByFullName(bare + "." + base))
            return o->id;
    }
    if (const ServerObject* o = state.findByFullName(bare))
        return o->id;
    return std::nullopt;
}

NWCCode EmulatedNetWare::listSubordinates(NWDSContext context, const std::string& object, bool containersOnly,
                                          std::int32_t& iteration, std::vector<NDSObjectInfo>& objects) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto parent = resolveName(state, copy, object);
        if (!parent)
            return ERR_NO_SUCH_ENTRY;
        std::vector<const ServerObject*> children;
        for (const ServerObject* child : state.children(*parent))
            if (!containersOnly || isContainerClass(child->ndsClass))
                children.push_back(child);
        const std::size_t start = iteration == NO_MORE_ITERATIONS ? 0 : static_cast<std::size_t>(iteration);
        if (iteration < NO_MORE_ITERATIONS || start > children.size())
            return ERR_INVALID_HANDLE;
        objects.clear();
        const std::size_t end = std::min(children.size(), start + listBatch);
        for (std::size_t i = start; i < end; ++i) {
            const ServerObject* child = children[i];
            NDSObjectInfo info;
            info.name = copy.typeless() ? child->name : namingAttribute(child->ndsClass) + "=" + child->name;
            info.flags = isContainerClass(child->ndsClass) ? DS_CONTAINER_ENTRY : 0;
            info.subordinateCount = static_cast<std::uint32_t>(state.children(child->id).size());
            info.baseClass = child->ndsClass;
            info.id = child->id;
            objects.push_back(info);
        }
        iteration = end < children.size() ? static_cast<std::int32_t>(end) : NO_MORE_ITERATIONS;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::mapIdToName(NWDSContext context, NWObjectId id, std::string& name) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const ServerObject* o = state.findObject(id);
        if (!o || !o->inTree())
            return ERR_NO_SUCH_ENTRY;
        name = state.fullName(*o, !copy.typeless());
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::mapNameToId(NWDSContext context, const std::string& name, NWObjectId& id) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto found = resolveName(state, copy, name);
        if (!found || *found == 0)
            return ERR_NO_SUCH_ENTRY;
        id = *found;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::removeAttributeTypes(NWDSContext context, const std::string& name, std::string& typeless) {
    return withContext(context, [&](Context&) { typeless = withoutTypes(name); });
}

NWCCode EmulatedNetWare::canonicalizeName(NWDSContext context, const std::string& name, std::string& canonical) {
    return readTree(context, [&](const ServerState& state, const Context& copy) {
        const auto found = resolveName(state, copy, name);
        if (!found || *found == 0)
            return ERR_NO_SUCH_ENTRY;
        canonical = state.fullName(*state.findObject(*found), !copy.typeless());
        return NW_OK;
    });
}

// --- SET parameters ---

NWCCode EmulatedNetWare::readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) {
    return readServerLoggedIn(handle, [&](const ServerState& state) {
        if (const NWCCode code = scanStep(sequence, state.setParameters.size(), info))
            return code;
        const SetParameter& p = state.setParameters[static_cast<std::size_t>(sequence)];
        info.type = p.type;
        info.category = p.category;
        info.flags = p.flags;
        info.name = p.name;
        if (p.type == SetParameterType::String) {
            info.value.assign(p.text.begin(), p.text.end());
            info.value.push_back(0);
        } else {
            info.value = littleEndian(p.number);
        }
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) {
    return readServerLoggedIn(handle, [&](const ServerState& state) {
        if (const NWCCode code = scanStep(sequence, state.setCategories.size(), info))
            return code;
        info.name = state.setCategories[static_cast<std::size_t>(sequence)];
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::changeSetParameter(NWConnHandle handle, const std::string& name,
                                            const std::function<NWCCode(SetParameter&)>& change) {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (!session.authenticated)
        return NO_CONSOLE_RIGHTS;
    return changeState(session, false, [&](ServerState& state) {
        if (!isSupervisor(session, state))
            return NO_CONSOLE_RIGHTS;
        SetParameter* p = state.findSetParameter(name);
        return p ? change(*p) : FAILURE;
    });
}

NWCCode EmulatedNetWare::setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) {
    return changeSetParameter(handle, name, [&](SetParameter& p) {
        switch (p.type) {
        case SetParameterType::String:
            return INVALID_PARAMETER;
        case SetParameterType::OnOff:
        case SetParameterType::Trigger:
            p.number = value != 0 ? 1 : 0;
            return NW_OK;
        default:
            p.number = value;
            return NW_OK;
        }
    });
}

NWCCode EmulatedNetWare::setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) {
    return changeSetParameter(handle, name, [&](SetParameter& p) {
        const std::string upper = upperCase(text);
        switch (p.type) {
        case SetParameterType::String:
            if (text.size() > MaxSetText)
                return INVALID_PARAMETER;
            p.text = text;
            return NW_OK;
        case SetParameterType::OnOff:
        case SetParameterType::Trigger:
            // ON and OFF as words, or as the bytes 1 and nothing.
            if (upper.empty() || upper == "OFF" || upper == "0")
                p.number = 0;
            else if (upper == "\x01" || upper == "ON" || upper == "1")
                p.number = 1;
            else
                return INVALID_PARAMETER;
            return NW_OK;
        default:
            if (const auto number = parseNumber(text)) {
                p.number = *number;
                return NW_OK;
            }
            return INVALID_PARAMETER;
        }
    });
}

// --- NCP extensions ---

NWCCode EmulatedNetWare::lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) {
    return readServer(handle, [&](const ServerState& state) {
        if (!state.moduleLoaded || !sameName(name, ServerModuleExtension))
            return NO_SUCH_OBJECT;
        extensionId = ServerModuleExtensionId;
        return NW_OK;
    });
}

NWCCode EmulatedNetWare::extensionRequest(NWConnHandle handle, std::uint32_t extensionId,
                                          const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                                          std::size_t maxReply) {
    Session session;
    if (const NWCCode code = sessionOfHandle(handle, session))
        return code;
    if (!session.authenticated)
        return ACCESS_DENIED;
    bool loaded = false;
    bool supervisor = false;
    if (const NWCCode code = readState(session, [&](const ServerState& state) {
            loaded = state.moduleLoaded;
            supervisor = isSupervisor(session, state);
            return NW_OK;
        }))
        return code;
    if (!loaded || extensionId != ServerModuleExtensionId)
        return NO_SUCH_OBJECT;
    // Copying files of the server machine in and out (requests 2 and 3) passes by every trustee right:
    // only a supervisor may ask for it.
    if (!request.empty() && (request[0] == 2 || request[0] == 3) && !supervisor)
        return ACCESS_DENIED;
    ServerModuleContext context;
    context.dosPartition = *net.dosPartition(session.server);
    // The module runs on the server with the server's own rights: it reaches every volume of its server.
    context.resolve = [&](const std::string& path) -> std::optional<fs::path> {
        ServerPath target;
        const NWCCode code = isUnc(path) || path.find('/') != std::string::npos
                                 ? splitAnyPath(path, target)
                                 : splitSessionPath(session, path, target);
        if (code || !sameName(target.server, session.server))
            return std::nullopt;
        fs::path host;
        if (hostPathOf(target, host))
            return std::nullopt;
        return host;
    };
    std::vector<std::uint8_t> answer;
    const NWCCode code = serverModuleRequest(context, request, answer);
    if (answer.size() > maxReply)
        answer.resize(maxReply);
    reply = answer;
    return code;
}

} // namespace kelmo::netware::emulation
