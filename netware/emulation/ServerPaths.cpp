#include "netware/emulation/ServerPaths.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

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

} // namespace

std::string ServerPath::key() const {
    std::string result = upperCase(volume) + ":";
    for (std::size_t i = 0; i < components.size(); ++i)
        result += (i ? "\\" : "") + upperCase(components[i]);
    return result;
}

bool isUncPath(const std::string& path) {
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

bool isDriveLetterPath(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::optional<std::vector<std::string>> appendedPath(std::vector<std::string> base, const std::string& path) {
    for (const auto& part : splitPath(path))
        base.push_back(part);
    return normalised(base);
}

ServerPaths::ServerPaths(const Network& net_, SessionTable& sessions_) : net(net_), sessions(sessions_) {}

NWCCode ServerPaths::splitSessionPath(const Session& session, const std::string& path, ServerPath& result) const {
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

NWCCode ServerPaths::splitHandlePath(NWConnHandle handle, const std::string& path, Session& session,
                                     ServerPath& result) const {
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    return splitSessionPath(session, path, result);
}

NWCCode ServerPaths::splitAnyPath(const std::string& path, ServerPath& result) const {
    if (isUncPath(path)) {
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
        const auto state = sessions.workstationState();
        if (!state)
            return IO_ERROR;
        const auto it = state->drives.find(drive);
        if (it == state->drives.end())
            return INVALID_PATH;
        const WorkstationConnection* connection = state->find(it->second.connRef);
        if (!connection)
            return INVALID_CONNECTION;
        if (const NWCCode code = splitSessionPath(Session::of(*connection), it->second.path, result))
            return code;
        const auto clean = appendedPath(result.components, path.substr(2));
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

NWCCode ServerPaths::hostPath(const ServerState& state, const ServerPath& path, fs::path& host) const {
    std::optional<fs::path> serverFolder;
    try {
        serverFolder = net.folderOf(path.server);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    if (!serverFolder)
        return UNKNOWN_SERVER;
    const Volume* volume = state.findVolume(path.volume);
    if (!volume)
        return VOLUME_NOT_EXIST;
    // In a pass of reads the volume's folder, and each folder on the way, is looked at once.
    FoundEntries* found = net.passEntries();
    fs::path root;
    const std::string rootKey = serverFolder->native() + "//" + volume->name;
    if (const auto known = found ? found->find(rootKey) : FoundEntries::iterator(); found && known != found->end())
        root = known->second;
    else
        root = Network::volumeFolderIn(*serverFolder, *volume);
    if (found)
        found->emplace(rootKey, root.native());
    const auto resolved = resolveInVolume(root, path.components, found);
    if (!resolved)
        return INVALID_PATH;
    host = *resolved;
    return NW_OK;
}

NWCCode ServerPaths::hostPath(const ServerPath& path, fs::path& host) const {
    std::shared_ptr<const ServerState> state;
    try {
        state = net.snapshot(path.server, StatePart::Settings);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    if (!state)
        return UNKNOWN_SERVER;
    return hostPath(*state, path, host);
}

NWCCode ServerPaths::openAttached(const std::string& server, NWConnHandle& handle, std::string& actualName) {
    Session session;
    if (const NWCCode code = sessions.attached(server, session))
        return code;
    if (const NWCCode code = sessions.open(session.ref, handle))
        return code;
    actualName = session.server;
    return NW_OK;
}

NWCCode ServerPaths::parseServerPath(const std::string& path, std::string& server, NWConnHandle& handle,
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

NWCCode ServerPaths::parseClientPath(const std::string& path, NWConnHandle& handle, std::string& netWarePath) {
    ServerPath target;
    if (!isUncPath(path) && !isDriveLetterPath(path))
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

} // namespace kelmo::netware::emulation
