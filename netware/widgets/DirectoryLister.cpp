/*
 * Lists a server's volumes or the subdirectories of a path through the client API, converting path
 * text with AnsiToOem on the way in and listed names with OemToAnsi on the way out. It also holds
 * the path helpers the refresh code uses.
 */
#include "netware/widgets/DirectoryLister.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"
#include "netware/Volumes.h"

namespace kelmo::netware {

std::vector<std::string> ClientDirectoryLister::listChildren(NWConnHandle handle, const std::string& path) {
    if (path.empty())
        return ListVolumes(handle);
    std::vector<std::string> names;
    for (const DirEntry& entry : ListDirectories(handle, AnsiToOem(path)))
        names.push_back(OemToAnsi(entry.name));
    return names;
}

std::optional<bool> ClientDirectoryLister::hasSubdirectories(NWConnHandle handle, const std::string& path) {
    try {
        return HasSubdirectories(handle, AnsiToOem(path));
    } catch (const TNWException&) {
        return std::nullopt;
    }
}

std::shared_ptr<DirectoryLister> DefaultDirectoryLister() {
    return std::make_shared<ClientDirectoryLister>();
}

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return JoinPath(parentPath, name);
}

bool MeansFolderGone(std::int32_t code) {
    return code == DIRECTORY_NOT_EXIST || code == INVALID_PATH;
}

} // namespace kelmo::netware
