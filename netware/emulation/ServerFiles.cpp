/*
 * Gives callers whole-file access to server paths. Each call splits the path, finds the session
 * attached to that server, reads the Settings part of its state, and maps the server path to a
 * host path. It then checks the session's file rights before touching the host file system. Reads
 * and writes run through the shared lock table, keyed by a lock file under the server's folder,
 * and lockFile and unlockFile use those same keys. Results are completion codes, and host errors
 * are noted through noteFailure.
 */
#include "netware/emulation/ServerFiles.h"

#include "base/FileBytes.h"
#include "netware/CompletionCodes.h"
#include "netware/emulation/FailureNote.h"
#include "netware/emulation/LockedJsonFile.h"

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// Whole files read through the client are configuration and start-up files, mail and menus.
constexpr std::size_t MaxFileBytes = 256 * 1024 * 1024;

} // namespace

ServerFiles::ServerFiles(const Network& net_, const SessionTable& sessions_, const ServerAccess& access_,
                         const ServerPaths& paths_)
    : net(net_), sessions(sessions_), access(access_), paths(paths_) {}

// Fills resolved in order (target, session, state, host), since each step needs the one before;
// the first failing code is answered and the later fields stay unset.
NWCCode ServerFiles::resolve(const std::string& path, Resolved& resolved) const {
    if (const NWCCode code = paths.splitAnyPath(path, resolved.target))
        return code;
    if (const NWCCode code = sessions.attached(resolved.target->Server(), resolved.session))
        return code;
    if (const NWCCode code = access.snapshot(resolved.session, resolved.state, StatePart::Settings))
        return code;
    return paths.hostPath(*resolved.state, *resolved.target, resolved.host);
}

// Picks the operation to check from what is on the host now: a folder read needs Scan, a write to
// a missing entry needs Create, and an existing one needs Write. symlink_status does not follow
// links, so a link to a folder counts as a file. A status that cannot be read counts as missing,
// which gives Read or Create.
FileOperation ServerFiles::operationFor(const Resolved& resolved, HostPathUse use) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(resolved.host, error);
    switch (use) {
    case HostPathUse::Read:
        return fs::is_directory(status) ? FileOperation::Scan : FileOperation::Read;
    case HostPathUse::Write:
        return fs::exists(status) ? FileOperation::Write : FileOperation::Create;
    case HostPathUse::Remove:
        return FileOperation::Erase;
    }
    // Only reached for a HostPathUse value outside the three cases.
    return FileOperation::Read;
}

fs::path ServerFiles::lockFileOf(const ServerPath& path) const {
    const auto folder = net.serverFolder(path.Server());
    // A server without a folder of its own keys its locks under the network root, by path.Key().
    return FileLocks::lockFileOf(folder ? *folder : net.root(), path.Key());
}

NWCCode ServerFiles::localPath(const std::string& path, std::string& hostPath, HostPathUse use) const {
    Resolved resolved;
    if (const NWCCode code = resolve(path, resolved))
        return code;
    if (use != HostPathUse::Read && resolved.target->IsVolumeRoot())
        return INVALID_PATH; // a volume itself is no file
    if (const NWCCode code =
            access.fileAccess(resolved.session, resolved.state, *resolved.target, operationFor(resolved, use)))
        return code;
    hostPath = resolved.host.string();
    return NW_OK;
}

NWCCode ServerFiles::readFile(const std::string& path, std::string& content) const {
    Resolved resolved;
    if (const NWCCode code = resolve(path, resolved))
        return code;
    if (const NWCCode code = access.fileAccess(resolved.session, resolved.state, *resolved.target, FileOperation::Read))
        return code;
    return locks.whileUnlocked(lockFileOf(*resolved.target), [&]() -> NWCCode {
        std::error_code error;
        // Something that exists but is not a regular file, such as a folder, answers
        // NO_OPEN_PRIVILEGE; nothing there answers INVALID_PATH.
        if (!fs::is_regular_file(resolved.host, error))
            return fs::exists(resolved.host, error) ? NO_OPEN_PRIVILEGE : INVALID_PATH;
        try {
            // Bounded by MaxFileBytes (256 * 1024 * 1024 bytes); read errors are noted and
            // answered as IO_ERROR.
            content = base::ReadFileBytes(resolved.host, MaxFileBytes);
        } catch (const std::exception& e) {
            noteFailure(e.what()); // names the file and what is wrong
            return IO_ERROR;
        }
        return NW_OK;
    });
}

NWCCode ServerFiles::writeFile(const std::string& path, const std::string& content) const {
    Resolved resolved;
    if (const NWCCode code = resolve(path, resolved))
        return code;
    if (resolved.target->IsVolumeRoot())
        return INVALID_PATH;
    if (const NWCCode code = access.fileAccess(resolved.session, resolved.state, *resolved.target,
                                               operationFor(resolved, HostPathUse::Write)))
        return code;
    return locks.whileUnlocked(lockFileOf(*resolved.target), [&]() -> NWCCode {
        std::error_code error;
        // No folders are created: a path into a missing folder is INVALID_PATH, and an existing
        // folder at the target is NO_OPEN_PRIVILEGE.
        if (!fs::is_directory(resolved.host.parent_path(), error))
            return INVALID_PATH;
        if (fs::is_directory(resolved.host, error))
            return NO_OPEN_PRIVILEGE;
        try {
            // Writes the whole content through writeFileAtomically, replacing any earlier file.
            writeFileAtomically(resolved.host, content);
        } catch (const std::exception& e) {
            noteFailure(e.what());
            return IO_ERROR;
        }
        return NW_OK;
    });
}

NWCCode ServerFiles::lockFile(const std::string& path) {
    Resolved resolved;
    if (const NWCCode code = resolve(path, resolved))
        return code;
    // Taking a lock needs only the Read right on the target.
    if (const NWCCode code = access.fileAccess(resolved.session, resolved.state, *resolved.target, FileOperation::Read))
        return code;
    return locks.lock(lockFileOf(*resolved.target));
}

NWCCode ServerFiles::unlockFile(const std::string& path) {
    std::optional<ServerPath> target;
    // Unlocking only splits the path, with no session lookup or rights check, so it reaches the
    // same lock file lockFile used for that path.
    if (const NWCCode code = paths.splitAnyPath(path, target))
        return code;
    return locks.unlock(lockFileOf(*target));
}

} // namespace kelmo::netware::emulation
