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

NWCCode ServerFiles::accessibleFile(const std::string& path, FileAccess wanted, ServerPath& target,
                                    fs::path& host) const {
    if (const NWCCode code = paths.splitAnyPath(path, target))
        return code;
    Session session;
    if (const NWCCode code = sessions.attached(target.server, session))
        return code;
    std::shared_ptr<const ServerState> state;
    if (const NWCCode code = access.snapshot(session, state, StatePart::Settings))
        return code;
    if (const NWCCode code = ServerAccess::fileAccess(session, *state, target, wanted))
        return code;
    return paths.hostPath(*state, target, host);
}

fs::path ServerFiles::lockFileOf(const ServerPath& path) const {
    const auto folder = net.serverFolder(path.server);
    return FileLocks::lockFileOf(folder ? *folder : net.root(), path.key());
}

NWCCode ServerFiles::localPath(const std::string& path, std::string& hostPath, FileAccess wanted) const {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, wanted, target, host))
        return code;
    if (wanted == FileAccess::Write && target.components.empty())
        return INVALID_PATH; // a volume itself is no file
    hostPath = host.string();
    return NW_OK;
}

NWCCode ServerFiles::readFile(const std::string& path, std::string& content) const {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Read, target, host))
        return code;
    return locks.whileUnlocked(lockFileOf(target), [&]() -> NWCCode {
        std::error_code error;
        if (!fs::is_regular_file(host, error))
            return fs::exists(host, error) ? NO_OPEN_PRIVILEGE : INVALID_PATH;
        try {
            content = base::ReadFileBytes(host, MaxFileBytes);
        } catch (const std::exception& e) {
            noteFailure(e.what()); // names the file and what is wrong
            return IO_ERROR;
        }
        return NW_OK;
    });
}

NWCCode ServerFiles::writeFile(const std::string& path, const std::string& content) const {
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
        } catch (const std::exception& e) {
            noteFailure(e.what());
            return IO_ERROR;
        }
        return NW_OK;
    });
}

NWCCode ServerFiles::lockFile(const std::string& path) {
    ServerPath target;
    fs::path host;
    if (const NWCCode code = accessibleFile(path, FileAccess::Read, target, host))
        return code;
    return locks.lock(lockFileOf(target));
}

NWCCode ServerFiles::unlockFile(const std::string& path) {
    ServerPath target;
    if (const NWCCode code = paths.splitAnyPath(path, target))
        return code;
    return locks.unlock(lockFileOf(target));
}

} // namespace kelmo::netware::emulation
