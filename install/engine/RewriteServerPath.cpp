#include "install/engine/RewriteServerPath.h"

#include "netware/ServerPath.h"

namespace kelmo::install {

bool IsServerPath(const std::string& path) {
    return netware::IsUncPath(path);
}

std::string RewriteServerPath(const std::string& path, const std::string& server) {
    // Without a chosen server the path keeps its old name: two separators before an empty name would
    // address no server at all.
    if (!IsServerPath(path) || server.empty())
        return path;
    // The server's name ends at the next separator of the path grammar ("\" or "/"); without one nothing is
    // cut: the whole name follows the server's.
    const std::size_t separator = path.find_first_of("\\/", 2);
    const std::string rest = separator == std::string::npos ? path.substr(2) : path.substr(separator + 1);
    return "\\\\" + server + "\\" + rest;
}

} // namespace kelmo::install
