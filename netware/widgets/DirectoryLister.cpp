#include "netware/widgets/DirectoryLister.h"

#include "menu/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <algorithm>

namespace kelmo::netware {

namespace {

constexpr std::uint32_t FolderSearch = SA_HIDDEN | SA_SYSTEM | SA_SUBDIR_ONLY;
constexpr int HighestVolumeNumber = 64;

std::string volumeOf(const std::string& path) {
    const auto colon = path.find(':');
    return colon == std::string::npos ? std::string() : path.substr(0, colon);
}

std::uint8_t nameSpaceOf(NWConnHandle handle, const std::string& path) {
    std::vector<std::uint8_t> spaces;
    if (Client().volumeNameSpaces(handle, volumeOf(path), spaces) != NW_OK)
        return NW_NS_DOS;
    return std::find(spaces.begin(), spaces.end(), NW_NS_LONG) != spaces.end() ? NW_NS_LONG : NW_NS_DOS;
}

// A directory handle released on every exit path.
class DirHandle {
public:
    DirHandle(NWConnHandle connection, const std::string& path, std::uint8_t& nameSpace) : conn(connection) {
        code = Client().allocateDirHandle(conn, path, nameSpace, handle);
        if (code == INVALID_NAME_SPACE && nameSpace != NW_NS_DOS) {
            nameSpace = NW_NS_DOS;
            code = Client().allocateDirHandle(conn, path, nameSpace, handle);
        }
    }
    ~DirHandle() {
        if (code == NW_OK)
            Client().releaseDirHandle(conn, handle);
    }
    DirHandle(const DirHandle&) = delete;
    DirHandle& operator=(const DirHandle&) = delete;

    NWCCode code = NW_OK;
    NWDirHandle handle = 0;

private:
    NWConnHandle conn;
};

std::vector<std::string> listVolumes(NWConnHandle handle) {
    std::vector<std::string> volumes;
    for (int number = 0; number <= HighestVolumeNumber; ++number) {
        std::string name;
        if (Client().volumeName(handle, number, name) != NW_OK || name.empty())
            continue;
        int found = 0;
        if (Client().volumeNumber(handle, name.substr(0, 19) + ":", found) != NW_OK || found < 0)
            continue;
        volumes.push_back(name);
    }
    return volumes;
}

std::vector<std::string> listFolders(NWConnHandle handle, const std::string& path) {
    std::uint8_t nameSpace = nameSpaceOf(handle, path);
    const DirHandle dir(handle, path, nameSpace);
    CheckNetWare("Error creating directory handle", dir.code);
    std::vector<std::string> names;
    std::int32_t sequence = -1;
    DirEntry entry;
    NWCCode code = NW_OK;
    while ((code = Client().scanDirEntries(handle, dir.handle, nameSpace, FolderSearch, sequence, "*", entry)) == NW_OK)
        names.push_back(entry.name);
    if (code != NO_MORE_ENTRIES)
        CheckNetWare("Error geting file list", code);
    std::stable_sort(names.begin(), names.end(), menu::TextLess());
    return names;
}

} // namespace

std::vector<std::string> ClientDirectoryLister::listChildren(NWConnHandle handle, const std::string& path) {
    return path.empty() ? listVolumes(handle) : listFolders(handle, path);
}

std::optional<bool> ClientDirectoryLister::hasSubdirectories(NWConnHandle handle, const std::string& path) {
    std::uint8_t nameSpace = nameSpaceOf(handle, path);
    const DirHandle dir(handle, path, nameSpace);
    if (dir.code != NW_OK)
        return std::nullopt;
    std::int32_t sequence = -1;
    DirEntry entry;
    const NWCCode code = Client().scanDirEntries(handle, dir.handle, nameSpace, FolderSearch, sequence, "*", entry);
    if (code == NW_OK)
        return true;
    if (code == NO_MORE_ENTRIES)
        return false;
    return std::nullopt;
}

std::shared_ptr<DirectoryLister> DefaultDirectoryLister() {
    return std::make_shared<ClientDirectoryLister>();
}

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    if (parentPath.empty())
        return name;
    const char last = parentPath.back();
    if (last == ':' || last == '\\' || last == '/')
        return parentPath + name;
    return parentPath + "\\" + name;
}

bool MeansFolderGone(std::int32_t code) {
    return code == DIRECTORY_NOT_EXIST || code == INVALID_PATH;
}

} // namespace kelmo::netware
