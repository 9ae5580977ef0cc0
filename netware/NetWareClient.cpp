#include "netware/NetWareClient.h"

#include "menu/AtomicFile.h"
#include "netware/CompletionCodes.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <mutex>

namespace kelmo::netware {

namespace {

std::mutex clientMutex;
std::unique_ptr<NetWareClient> installed;
ClientFactory defaultFactory = nullptr;

} // namespace

NWCCode NetWareClient::readFile(const std::string& path, std::string& content) {
    std::string host;
    if (const NWCCode code = localPath(path, host))
        return code;
    std::ifstream in(host, std::ios::binary);
    if (!in)
        return INVALID_PATH;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return IO_ERROR;
    content = bytes.str();
    return NW_OK;
}

NWCCode NetWareClient::writeFile(const std::string& path, const std::string& content) {
    std::string host;
    if (const NWCCode code = localPath(path, host))
        return code;
    try {
        menu::WriteFileAtomically(host, content);
    } catch (const std::exception&) {
        return IO_ERROR;
    }
    return NW_OK;
}

NWCCode NetWareClient::lockFile(const std::string& /*path*/) {
    return INVALID_PARAMETER;
}

NWCCode NetWareClient::unlockFile(const std::string& /*path*/) {
    return INVALID_PARAMETER;
}

NetWareClient& Client() {
    std::lock_guard lock(clientMutex);
    if (!installed) {
        if (!defaultFactory)
            throw std::logic_error("no NetWare backend is installed");
        installed = defaultFactory();
    }
    return *installed;
}

std::unique_ptr<NetWareClient> InstallClient(std::unique_ptr<NetWareClient> client) {
    std::lock_guard lock(clientMutex);
    auto previous = std::move(installed);
    installed = std::move(client);
    return previous;
}

void SetDefaultClientFactory(ClientFactory factory) {
    std::lock_guard lock(clientMutex);
    defaultFactory = factory;
}

} // namespace kelmo::netware
