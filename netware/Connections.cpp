/*
 * Walks the workstation's connections with scanConnections, from scan state 0 until it answers
 * nonzero, to list the authenticated ones or to find why one to a named server cannot be read; the
 * rest reads the tree name and NDS state of a single connection.
 */
#include "netware/Connections.h"

#include "base/Cp1250Text.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

namespace kelmo::netware {

void ScanAttachedServers(std::vector<ConnectionInfo>& list) {
    list.clear();
    NetWareClient& client = Client();
    std::uint32_t scanState = 0;
    NWConnRef ref = 0;
    while (client.scanConnections(scanState, ref) == 0) {
        ConnectionInfo info;
        // Connections whose information cannot be read, or that are not authenticated, are left
        // out.
        if (client.connectionInfo(ref, info) == 0 && info.authenticationState != 0)
            list.push_back(info);
    }
}

std::string ConnectionProblem(const std::string& serverName) {
    NetWareClient& client = Client();
    std::uint32_t scanState = 0;
    NWConnRef ref = 0;
    while (client.scanConnections(scanState, ref) == 0) {
        ConnectionInfo info;
        const NWCCode code = client.connectionInfo(ref, info);
        // Taken at once: the next call of the client starts without it.
        const std::string problem = code != 0 ? NetWareFailureText(code) : std::string();
        std::string server;
        // Only connections whose information failed are compared by server name, with SameText.
        if (code != 0 && client.connectionText(ref, ConnInfoItem::ServerName, server) == 0 &&
            base::SameText(server, serverName))
            return problem;
    }
    return {};
}

std::string StripTreePadding(std::string name) {
    // Example: "ACME____" gives "ACME"; "__" stops at "_", since a single character is never
    // stripped.
    while (name.size() >= 2 && name.back() == '_')
        name.pop_back();
    return name;
}

std::string GetTreeName(NWConnRef ref) {
    std::string name;
    if (Client().connectionText(ref, ConnInfoItem::TreeName, name) != 0)
        return {};
    return StripTreePadding(name.substr(0, 256));
}

bool IsNDSConnection(NWConnRef ref) {
    std::uint32_t state = 0;
    // A failing call counts as not NDS.
    return Client().connectionNumber(ref, ConnInfoItem::NDSState, state) == 0 && state != 0;
}

bool IsNDSConnectionHandle(NWConnHandle handle) {
    std::uint32_t state = 0;
    return Client().handleNumber(handle, ConnInfoItem::NDSState, state) == 0 && state != 0;
}

} // namespace kelmo::netware
