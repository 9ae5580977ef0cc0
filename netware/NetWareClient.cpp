#include "netware/NetWareClient.h"

#include "menu/AtomicFile.h"
#include "netware/CompletionCodes.h"
#include "netware/emulation/EmulatedNetWare.h"

#include <fstream>
#include <sstream>

#include <mutex>

namespace kelmo::netware {

namespace {

std::mutex clientMutex;
std::unique_ptr<NetWareClient> installed;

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

NetWareClient& Client() {
    std::lock_guard lock(clientMutex);
    if (!installed)
        installed = emulation::EmulatedNetWare::fromEnvironment();
    return *installed;
}

std::unique_ptr<NetWareClient> InstallClient(std::unique_ptr<NetWareClient> client) {
    std::lock_guard lock(clientMutex);
    auto previous = std::move(installed);
    installed = std::move(client);
    return previous;
}

} // namespace kelmo::netware
