#include "netware/NetWareClient.h"

#include "netware/emulation/EmulatedNetWare.h"

#include <mutex>

namespace kelmo::netware {

namespace {

std::mutex clientMutex;
std::unique_ptr<NetWareClient> installed;

} // namespace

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
