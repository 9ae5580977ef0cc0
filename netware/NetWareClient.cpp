/*
 * Holds the one installed client behind a mutex and gives the base versions of the file calls:
 * each resolves its path through the backend's lookup and then reads or writes the host file,
 * turning exceptions into completion codes.
 */
#include "netware/NetWareClient.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "netware/CompletionCodes.h"

#include <mutex>
#include <stdexcept>
#include <system_error>

namespace kelmo::netware {

namespace {

std::mutex clientMutex;
std::unique_ptr<NetWareClient> installed;
// Whole files read through the client are configuration and start-up files, mail and menus.
constexpr std::size_t MaxClientFileBytes = 256 * 1024 * 1024;

} // namespace

NWCCode NetWareClient::readFile(const std::string& path, std::string& content) {
    std::string host;
    if (const NWCCode code = localPath(path, host))
        return code;
    try {
        content = base::ReadFileBytes(host, MaxClientFileBytes);
    } catch (const std::system_error& e) {
        // A missing host file answers INVALID_PATH, any other system error IO_ERROR; content is
        // left unchanged on failure.
        return e.code() == std::errc::no_such_file_or_directory ? INVALID_PATH : IO_ERROR;
    }
    return NW_OK;
}

NWCCode NetWareClient::writeFile(const std::string& path, const std::string& content) {
    std::optional<WritableHostPath> host;
    // The backend decides rights here; its code is returned unchanged.
    if (const NWCCode code = localPathForWriting(path, host))
        return code;
    try {
        WriteServerFile(*host, content);
    } catch (const std::exception&) {
        return IO_ERROR;
    }
    return NW_OK;
}

void WriteServerFile(const WritableHostPath& target, std::string_view bytes) {
    base::WriteFileAtomically(target.str(), bytes);
}

NWCCode NetWareClient::lockFile(const std::string& /*path*/) {
    // The path is ignored: the base has no locks.
    return INVALID_PARAMETER;
}

NWCCode NetWareClient::unlockFile(const std::string& /*path*/) {
    return INVALID_PARAMETER;
}

NetWareClient& Client() {
    std::lock_guard lock(clientMutex);
    if (!installed)
        throw std::logic_error("no NetWare backend is installed");
    return *installed;
}

std::string FailureDetail() {
    std::lock_guard lock(clientMutex);
    return installed ? installed->failureDetail() : std::string();
}

std::unique_ptr<NetWareClient> InstallClient(std::unique_ptr<NetWareClient> client) {
    std::lock_guard lock(clientMutex);
    // The previous client is handed back to the caller, which decides when it is destroyed.
    auto previous = std::move(installed);
    installed = std::move(client);
    return previous;
}

} // namespace kelmo::netware
