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
    // The old server's name is the path grammar's first component, when the text starts with it; it ends at
    // a separator ("\" or "/"), which goes with it. Without a further separator nothing is cut: the whole name
    // follows the server's.
    const std::string afterPrefix = path.substr(2);
    const std::vector<std::string> parts = netware::SplitPathComponents(afterPrefix);
    const std::size_t nameLength = !parts.empty() && afterPrefix.starts_with(parts.front()) ? parts.front().size() : 0;
    const bool separatorFollows = nameLength < afterPrefix.size();
    const std::string rest = separatorFollows ? afterPrefix.substr(nameLength + 1) : afterPrefix;
    return "\\\\" + server + "\\" + rest;
}

} // namespace kelmo::install
