/*
 * Serves the volume and directory calls of the emulated servers from three sources: the session
 * table, the server state read through ServerAccess, and the host folders that ServerPaths maps
 * server paths onto. Directory handles are numbered entries in a mutex-guarded table; each records
 * the folder, its host path, the volume's name spaces and the login it was made under. A scan runs
 * scanDirEntries, listingOf, visibleListing, then readListing, and the filtered listing is cached
 * per handle and name space, so a sequence number keeps pointing into the same list. Folder
 * creation and trustee changes resolve a path, check rights on a state snapshot, then act on the
 * host folder or on the state.
 */
#include "netware/emulation/FileSystem.h"

#include "netware/CompletionCodes.h"
#include "netware/MailboxName.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

#include <algorithm>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// A folder's entries as a scan in the name space shows them, sorted by name.
NWCCode readListing(const fs::path& host, std::uint8_t nameSpace, std::vector<DirEntry>& entries) {
    // Any error stops the loop, because its condition tests error: from opening the folder, from
    // advancing, or from a status query below. The function then returns IO_ERROR, and entries
    // already pushed stay in the vector.
    std::error_code error;
    for (fs::directory_iterator it(host, error), end; !error && it != end; it.increment(error)) {
        // A volume holds no links: one could lead out of the volume, so the scan does not show them.
        if (it->is_symlink(error) || error)
            continue;
        DirEntry candidate;
        candidate.name = clientName(it->path().filename().string());
        if (it->is_directory(error))
            candidate.attributes |= FA_DIRECTORY;
        // Host dot-files are flagged hidden, so wanted() drops them unless the search asks for
        // hidden entries.
        if (!candidate.name.empty() && candidate.name.front() == '.')
            candidate.attributes |= FA_HIDDEN;
        // Only the DOS name space folds names to upper case; other name spaces keep the case
        // clientName gives.
        if (nameSpace == NW_NS_DOS)
            candidate.name = upperCase(candidate.name);
        entries.push_back(candidate);
    }
    if (error)
        return IO_ERROR;
    // The sort gives the fixed order that scan sequence numbers index into.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return NW_OK;
}

// SA_SUBDIR_FILES takes files and folders. Otherwise SA_SUBDIR_ONLY takes only folders, and with
// neither bit only files are taken. A hidden or system entry passes only when searchAttributes
// carries that same bit. Example: ".profile" has FA_HIDDEN, so without FA_HIDDEN in the search,
// special & ~searchAttributes is nonzero and it is skipped.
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

// The number is the volume's index in the state's volume list, found by pointer difference from
// its first element.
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
    // Numbers outside 0..255 are refused. A number in range but past the last volume succeeds with
    // an empty name.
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

// Checks run in this order: path split, volume, name space, visibility, host path, then that the
// host path is a folder (fs::is_directory follows links). Only after all pass is the table lock
// taken.
NWCCode FileSystem::allocateDirHandle(NWConnHandle handle, const std::string& path, std::uint8_t nameSpace,
                                      NWDirHandle& dirHandle) {
    Session session;
    std::optional<ServerPath> target;
    if (const NWCCode code = paths.splitHandlePath(handle, path, session, target))
        return code;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    const Volume* volume = state->findVolume(target->Volume());
    if (!volume)
        return VOLUME_NOT_EXIST;
    if (!volume->hasNameSpace(nameSpace))
        return INVALID_NAME_SPACE;
    if (const NWCCode code = checkVisible(session, state, *target))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*state, *target, host))
        return code;
    std::error_code error;
    if (!fs::is_directory(host, error))
        return INVALID_PATH;
    // Hands out the lowest free number from 1 to 255. 0 is never given out, because dirHandlePath
    // reads 0 as a full path; with all 255 in use the call fails with NO_DIR_HANDLES.
    std::lock_guard lock(mutex);
    for (int candidate = 1; candidate <= 255; ++candidate) {
        const auto number = static_cast<NWDirHandle>(candidate);
        if (!dirHandles.count(number)) {
            // listingOf compares the login recorded here on each scan; the listing cache starts
            // empty and is filled on the first scan.
            dirHandles.emplace(
                number,
                DirHandleEntry{handle, *target, host, volume->nameSpaces, session.authenticated, session.objectId, {}});
            dirHandle = number;
            return NW_OK;
        }
    }
    return NO_DIR_HANDLES;
}

bool FileSystem::visibleTo(const Session& session, const std::shared_ptr<const ServerState>& state,
                           const ServerPath& path) const {
    // Any exception from the rights lookup reads as not visible, with no note.
    try {
        return access.visible(session, state, path);
    } catch (const std::exception&) {
        return false;
    }
}

NWCCode FileSystem::checkVisible(const Session& session, const std::shared_ptr<const ServerState>& state,
                                 const ServerPath& folder) const {
    // A thrown failure becomes IO_ERROR, apart from the rights refusal below, so a server that
    // cannot be read is not reported as a missing right.
    try {
        if (access.visible(session, state, folder))
            return NW_OK;
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    noteFailure(folder.Unc() + ": no right there or below");
    return NO_SEARCH_PRIVILEGE;
}

NWCCode FileSystem::releaseDirHandle(NWConnHandle handle, NWDirHandle dirHandle) {
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    // A handle of another connection is refused like an unknown one.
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
                                  std::optional<ServerPath>& result) const {
    // Handle 0 means the path is complete; the session then comes from splitting it.
    if (dirHandle == 0)
        return paths.splitHandlePath(handle, path, session, result);
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    std::lock_guard lock(mutex);
    const auto it = dirHandles.find(dirHandle);
    if (it == dirHandles.end() || it->second.connection != handle)
        return INVALID_DIR_HANDLE;
    // Joined yields no path when the relative path cannot be joined onto the handle's folder,
    // which becomes INVALID_PATH.
    result = it->second.folder.Joined(path);
    return result ? NW_OK : INVALID_PATH;
}

NWCCode FileSystem::visibleListing(const Session& session, const ServerPath& folder, const fs::path& host,
                                   std::uint8_t nameSpace, std::vector<DirEntry>& entries) const {
    std::shared_ptr<const ServerState> state;
    // Each listing takes its own snapshot, so visibility and the scan right are judged at read
    // time, not at allocation.
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    if (const NWCCode code = checkVisible(session, state, folder))
        return code;
    if (const NWCCode code = readListing(host, nameSpace, entries))
        return code;
    try {
        // With the File scan right at the folder, the whole listing is returned. Otherwise an
        // entry is kept only if the session sees that child path, and one whose name cannot be
        // joined is dropped.
        if (access.rightsAt(session, state, folder) & TR_FILE_SCAN)
            return NW_OK;
        // A folder on the way: only the entries that lead to a right are shown.
        std::erase_if(entries, [&](const DirEntry& entry) {
            const auto child = folder.Joined(entry.name);
            return !child || !access.visible(session, state, *child);
        });
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    return NW_OK;
}

NWCCode FileSystem::listingOf(NWConnHandle handle, NWDirHandle dirHandle, std::uint8_t nameSpace,
                              std::shared_ptr<const std::vector<DirEntry>>& listing) {
    // The connection must still stand as it stood when the handle was made: a logout or another login ends
    // what the handle may show.
    Session session;
    if (const NWCCode code = sessions.byHandle(handle, session))
        return code;
    std::optional<ServerPath> folder;
    fs::path host;
    {
        std::lock_guard lock(mutex);
        const auto it = dirHandles.find(dirHandle);
        // Checked under the lock, since another thread may have released the handle.
        if (dirHandle == 0 || it == dirHandles.end() || it->second.connection != handle)
            return INVALID_DIR_HANDLE;
        DirHandleEntry& entry = it->second;
        // If the login differs from the one recorded, every cached listing is dropped and the new
        // login is recorded. A listing read under one login is therefore never served to another.
        if (entry.authenticated != session.authenticated || entry.objectId != session.objectId) {
            entry.listings.clear();
            entry.authenticated = session.authenticated;
            entry.objectId = session.objectId;
        }
        // A cached listing is reused as is, which keeps an ongoing scan's sequence numbers stable.
        if (const auto cached = entry.listings.find(nameSpace); cached != entry.listings.end()) {
            listing = cached->second;
            return NW_OK;
        }
        const auto& nameSpaces = entry.nameSpaces;
        // The name space must be one of the volume's, as recorded at allocation.
        if (std::find(nameSpaces.begin(), nameSpaces.end(), nameSpace) == nameSpaces.end())
            return INVALID_NAME_SPACE;
        folder = entry.folder;
        host = entry.host;
    }
    // Read with no lock held: a slow folder must not hold up other threads' handles.
    auto entries = std::make_shared<std::vector<DirEntry>>();
    if (const NWCCode code = visibleListing(session, *folder, host, nameSpace, *entries))
        return code;
    std::lock_guard lock(mutex);
    // Looked up again because the handle may have been released or given out anew while unlocked.
    // The result is cached only for the same connection and object, but is returned to the caller
    // either way.
    if (const auto it = dirHandles.find(dirHandle);
        it != dirHandles.end() && it->second.connection == handle && it->second.objectId == session.objectId)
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
    // Any negative sequence starts at the first entry; otherwise the search resumes after the
    // index returned last. Example: entries A, B, C with only B and C wanted. Sequence -1 returns
    // B with 1, the next call starts at 2 and returns C with 2, and the one after gives
    // NO_MORE_ENTRIES.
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
    std::optional<ServerPath> target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, session, target))
        return code;
    if (target->IsVolumeRoot())
        return INVALID_PATH;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*state, *target, host))
        return code;
    std::error_code error;
    // A folder the user can see is there already, whoever may create folders beside it.
    if (fs::exists(fs::symlink_status(host, error)) && visibleTo(session, state, *target))
        return FILE_EXISTS;
    // The create right is checked only after the visible-existing case, so a user who sees the
    // folder gets FILE_EXISTS rather than a rights refusal.
    if (const NWCCode code = access.fileAccess(session, state, *target, FileOperation::Create))
        return code;
    // Checked again after the rights test, so an entry the user cannot see is reported only to one
    // who may create there. symlink_status does not follow links, so a dangling link counts as
    // existing.
    if (fs::exists(fs::symlink_status(host, error)))
        return FILE_EXISTS;
    // The parent must already be a folder; no intermediate folders are made.
    if (!fs::is_directory(host.parent_path(), error))
        return INVALID_PATH;
    // create_directory returns false also when the folder appeared after the checks above, which
    // is reported as IO_ERROR.
    if (!fs::create_directory(host, error))
        return IO_ERROR;
    // Mail folders are their owners' alone, also for the other users of this machine.
    if (target->Volume() == MailVolume && sameName(target->Components().front(), MailFolder))
        fs::permissions(host, fs::perms::owner_all, fs::perm_options::replace, error);
    return NW_OK;
}

NWCCode FileSystem::addTrustee(NWConnHandle handle, NWDirHandle dirHandle, const std::string& path, NWObjectId objectId,
                               std::uint16_t rights) const {
    Session session;
    std::optional<ServerPath> target;
    if (const NWCCode code = dirHandlePath(handle, dirHandle, path, session, target))
        return code;
    if (!session.authenticated)
        return NO_MODIFY_PRIVILEGE;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    if (const NWCCode code = access.fileAccess(session, state, *target, FileOperation::ChangeTrustees))
        return code;
    // Access control lets one grant every right but Supervisor; that takes Supervisor.
    std::uint16_t held = 0;
    try {
        // rightsAt gives the effective rights at the target. Granting TR_SUPERVISOR also needs
        // TR_SUPERVISOR held there, whatever ChangeTrustees allowed.
        held = access.rightsAt(session, state, *target);
    } catch (const std::exception& e) {
        noteFailure(e.what());
        return IO_ERROR;
    }
    if ((rights & TR_SUPERVISOR) && !(held & TR_SUPERVISOR))
        return NO_MODIFY_PRIVILEGE;
    fs::path host;
    if (const NWCCode code = paths.hostPath(*state, *target, host))
        return code;
    std::error_code error;
    // The target must exist on the host (links are followed) before a trustee is recorded for it.
    if (!fs::exists(host, error))
        return INVALID_PATH;
    // Trustees are stored under the path's key, and trustees() matches the same Key form.
    const std::string key = target->Key();
    return access.change(
        session, false,
        [&](ServerState& changed) {
            // The object is looked up in the state being changed, not in the snapshot, so an
            // object removed meanwhile is refused.
            if (!changed.findObject(objectId))
                return NO_SUCH_OBJECT;
            // An existing assignment for the same path and object has its rights replaced, so a
            // repeated grant never leaves two entries.
            for (auto& trustee : changed.trustees)
                if (trustee.path == key && trustee.objectId == objectId) {
                    trustee.rights = rights;
                    return NW_OK;
                }
            changed.trustees.push_back({key, objectId, rights});
            return NW_OK;
        },
        StatePart::Objects);
}

NWCCode FileSystem::trustees(NWConnHandle handle, const std::string& path, std::vector<TrusteeEntry>& list) const {
    Session session;
    std::optional<ServerPath> target;
    if (const NWCCode code = dirHandlePath(handle, 0, path, session, target))
        return code;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    if (const NWCCode code = access.fileAccess(session, state, *target, FileOperation::ReadTrustees))
        return code;
    const std::string key = target->Key();
    // The list is cleared only after the rights checks pass; on an earlier failure the caller's
    // list is left as it was.
    list.clear();
    // Entries match by exact key; trustees of parent folders are not included.
    for (const auto& trustee : state->trustees)
        if (trustee.path == key)
            list.push_back({trustee.objectId, trustee.rights});
    return NW_OK;
}

} // namespace kelmo::netware::emulation
