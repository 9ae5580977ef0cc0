/*
 * Finds the local path of a server path. It converts the path to Windows-1250, drops trailing
 * backslashes and asks the NetWare client. When the client fails, the last component is cut and
 * the query retried. Cut components are added back, in UTF-8, to the first path that resolves.
 * Cutting stops, with an error naming the path, once nothing lies after the volume part.
 */
#include "install/engine/NetWareDestination.h"

#include "base/Utf8Text.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <vector>

namespace kelmo::install {

namespace fs = std::filesystem;

fs::path ResolveServerPath(const std::string& serverPath) {
    // The client speaks Windows-1250; the plan is UTF-8.
    std::string path = base::Utf8ToCp1250(serverPath);
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    std::vector<std::string> missing;
    for (;;) {
        std::string host;
        const netware::NWCCode code = netware::Client().localPath(path, host);
        if (code == 0) {
            fs::path result = host;
            for (auto it = missing.rbegin(); it != missing.rend(); ++it)
                result /= base::Cp1250ToUtf8(*it);
            return result;
        }
        // Down to \\SERVER\VOLUME nothing more can be cut: the server itself is out of reach.
        const std::size_t slash = path.rfind('\\');
        // The position of the backslash after the volume name: the first backslash found from
        // index 2 ends the server name, and the next one ends the volume.
        const std::size_t volumeSlash = path.find('\\', path.find('\\', 2) + 1);
        if (slash == std::string::npos || slash < 2 || volumeSlash == std::string::npos || slash <= volumeSlash)
            throw InstallError("Nie można użyć ścieżki " + serverPath + ": " +
                               base::Cp1250ToUtf8(netware::NetWareErrorText(code)));
        // Cut components are collected innermost first and re-added in reverse.
        missing.push_back(path.substr(slash + 1));
        path.erase(slash);
    }
}

} // namespace kelmo::install
