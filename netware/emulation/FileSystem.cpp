#include "netware/emulation/FileSystem.h"

#include "netware/CompletionCodes.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// A folder's entries as a scan in the name space shows them, sorted by name.
NWCCode readListing(const fs::path& host, std::uint8_t nameSpace, std::vector<DirEntry>& entries) {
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

bool wanted(const DirEntry& candidate, std::uint32_t searchAttributes, const std::string& pattern) {
    const bool directory = (candidate.attributes & FA_DIRECTORY) != 0;
    const bool kindWanted = (searchAttributes & SA_SUBDIR_FILES)  ? true
                            : (searchAttributes & SA_SUBDIR_ONLY) ? directory
                                                                  : !directory;
    const std::uint32_t special = candidate.attributes & (FA_HIDDEN | FA_SYSTEM);
    return kindWanted && (special & ~searchAttributes) == 0 && matchesPattern(pattern, candidate.name);
}

} // namespace

FileSystem::FileSystem(const SessionTable& sessions_, const ServerAccess& access_, const ServerPaths& paths_)
    : sessions(sessions_), access(access_), paths(paths_) {}

NWCCode FileSystem::volumeNumber(NWConnHandle handle, const std::string& volume, int& number) const {
    return access.readServer(
        handle,
        [&](const ServerState& state) {
            const Volume* found = state.findVolume(volume);
            if (!found)
                return VOLUME_NOT_EXIST;
            number = static_cast<int>(found - state.volumes.data());
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode FileSystem::volumeName(NWConnHandle handle, int number, std::string& volume) const {
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    if (number < 0 || number > 255)
        return INVALID_PARAMETER;
    return access.read(
        session,
        [&](const ServerState& state) {
            volume = static_cast<std::size_t>(number) < state.volumes.size()
                         ? state.volumes[static_cast<std::size_t>(number)].name
                         : std::string();
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode FileSystem::volumeNameSpaces(NWConnHandle handle, const std::string& volume,
                                     std::vector<std::uint8_t>& nameSpaces) const {
    return access.readServer(
        handle,
        [&](const ServerState& state) {
            const Volume* found = state.findVolume(volume);
            if (!found)
                return VOLUME_NOT_EXIST;
            nameSpaces = found->nameSpaces;
            return NW_OK;
        },
        StatePart::Settings);
}

NWCCode FileSystem::allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                                      NWDirHandle& dirHandle) {
    Session session;
    ServerPath target;
    if (const NWCCode code = paths.splitHandlePath(handle, path, session, target))
        return code;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    const Volume* volume = state->findVolume(target.volume);
    if (!volume)
        return VOLUME_NOT_EXIST;
    if (!volume->hasNameSpace(nameSpace))
        return INVALID_NAME_SPACE;
    if (const NWCCode code = ServerAccess::fileAccess(session, *state, target, FileAccess::Read))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*state, target, host))
        return code;
    std::error_code error;
    if (!fs::is_directory(host, error))
        return INVALID_PATH;
    std::lock_guard lock(mutex);
    for (int candidate = 1; candidate <= 255; ++candidate) {
        const auto number = static_cast<NWDirHandle>(candidate);
        if (!dirHandles.count(number)) {
            dirHandles[number] = {handle, target.volume, target.components, host, volume->nameSpaces, {}};
            dirHandle = number;
            return NW_OK;
        }
    }
    return NO_DIR_HANDLES;
}

NWCCode FileSystem::releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) {
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    if (it == dirHandles.end() || it->second.connection != handle)
        return INVALID_DIR_HANDLE;
    dirHandles.erase(it);
    return NW_OK;
}

void FileSystem::forgetConnection(NWConnHandle handle) {
    std::lock_guard lock(mutex);
    std::erase_if(dirHandles, [&](const auto& entry) { return entry.second.connection == handle; });
}

NWCCode FileSystem::dirHandlePath(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, Session& session,
                                  ServerPath& result) const {
    if (dirHandle == 0)
        return paths.splitHandlePath(handle, path, session, result);
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    if (it == dirHandles.end() || it->second.connection != handle)
        return INVALID_DIR_HANDLE;
    const auto clean = appendedPath(it->second.components, path);
    if (!clean)
        return INVALID_PATH;
    result = {session.server, it->second.volume, *clean};
    return NW_OK;
}

NWCCode FileSystem::listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                              std::shared_ptr<const std::vector<DirEntry>>& listing) {
    fs::path host;
    {
        std::lock_guard lock(mutex);
        const auto it = dirHandles.find(dirHandle);
        if (dirHandle == 0 || it == dirHandles.end() || it->second.connection != handle)
            return INVALID_DIR_HANDLE;
        if (const auto cached = it->second.listings.find(nameSpace); cached != it->second.listings.end()) {
            listing = cached->second;
            return NW_OK;
        }
        const auto& nameSpaces = it->second.nameSpaces;
        if (std::find(nameSpaces.begin(), nameSpaces.end(), nameSpace) == nameSpaces.end())
            return INVALID_NAME_SPACE;
        host = it->second.host;
    }
    // Read with no lock held: a slow folder must not hold up other threads' handles.
    auto entries = std::make_shared<std::vector<DirEntry>>();
    if (const NWCCode code = readListing(host, nameSpace, *entries))
        return code;
    std::lock_guard lock(mutex);
    if (const auto it = dirHandles.find(dirHandle); it != dirHandles.end() && it->second.connection == handle)
        it->second.listings[nameSpace] = entries;
    listing = std::move(entries);
    return NW_OK;
}

NWCCode FileSystem::scanDirEntries(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                                   std::uint32_t searchAttributes, std::int32_t& sequence, const std::string& pattern,
                                   DirEntry& entry) {
    std::shared_ptr<const std::vector<DirEntry>> listing;
    if (const NWCCode code = listingOf(handle, dirHandle, nameSpace, listing))
        return code;
    const std::vector<DirEntry>& entries = *listing;
    const std::size_t start = sequence < 0 ? 0 : static_cast<std::size_t>(sequence) + 1;
    for (std::size_t i = start; i < entries.size(); ++i) {
        if (!wanted(entries[i], searchAttributes, pattern))
            continue;
        sequence = static_cast<std::int32_t>(i);
        entry = entries[i];
        return NW_OK;
    }
    return NO_MORE_ENTRIES;
}

NWCCode FileSystem::createDirectory(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path) const {
    Session session;
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, session, target))
        return code;
    if (!session.authenticated)
        return ACCESS_DENIED;
    if (target.components.empty())
        return INVALID_PATH;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    if (const NWCCode code = ServerAccess::fileAccess(session, *state, target, FileAccess::Write))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*state, target, host))
        return code;
    std::error_code error;
    if (fs::exists(fs::symlink_status(host, error)))
        return FILE_EXISTS;
    if (!fs::is_directory(host.parent_path(), error))
        return INVALID_PATH;
    return fs::create_directory(host, error) ? NW_OK : IO_ERROR;
}

NWCCode FileSystem::addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                               std::uint16_t rights) const {
    Session session;
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, session, target))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(target, host))
        return code;
    std::error_code error;
    if (!fs::exists(host, error))
        return INVALID_PATH;
    const std::string key = target.key();
    return access.change(
        session, true,
        [&](ServerState& state) {
            if (!state.findObject(objectId))
                return NO_SUCH_OBJECT;
            for (auto& trustee : state.trustees)
                if (trustee.path == key && trustee.objectId == objectId) {
                    trustee.rights = rights;
                    return NW_OK;
                }
            state.trustees.push_back({key, objectId, rights});
            return NW_OK;
        },
        StatePart::Objects);
}

NWCCode FileSystem::trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) const {
    Session session;
    ServerPath target;
    if (const NWCCode code = dirHandlePath(handle, 0, path, session, target))
        return code;
    const std::string key = target.key();
    return access.read(
        session,
        [&](const ServerState& state) {
            list.clear();
            for (const auto& trustee : state.trustees)
                if (trustee.path == key)
                    list.push_back({trustee.objectId, trustee.rights});
            return NW_OK;
        },
        StatePart::Settings);
}

} // namespace kelmo::netware::emulation
