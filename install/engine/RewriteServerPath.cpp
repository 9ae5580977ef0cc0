#include "install/engine/RewriteServerPath.h"

namespace kelmo::install {

bool IsServerPath(const std::string& path) {
    return path.starts_with("\\\\");
}

std::string RewriteServerPath(const std::string& path, const std::string& server) {
    // Without a chosen server the path keeps its old name: two backslashes before an empty name
    // would address no server at all.
    if (!IsServerPath(path) || server.empty())
        return path;
    const std::string afterPrefix = path.substr(2);
    const std::size_t slash = afterPrefix.find('\\');
    // Without a further backslash nothing is cut: the whole name follows the server's.
    const std::string rest = slash == std::string::npos ? afterPrefix : afterPrefix.substr(slash + 1);
    return "\\\\" + server + "\\" + rest;
}

} // namespace kelmo::install
