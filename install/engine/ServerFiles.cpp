#include "install/engine/ServerFiles.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "install/engine/Installer.h"
#include "netware/CompletionCodes.h"
#include "netware/Connections.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::install {

namespace {

using netware::Client;
using netware::NWCCode;
using Kind = RemovalOutcome::Kind;

// "\\FS1\SYS\PUBLIC" gives FS1, SYS, PUBLIC; anything but a UNC path gives nothing.
std::vector<std::string> PartsOf(const std::string& path) {
    std::vector<std::string> parts;
    if (path.size() < 3 || path[0] != '\\' || path[1] != '\\')
        return parts;
    std::size_t start = 2;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::string JoinParts(const std::vector<std::string>& parts, std::size_t count) {
    std::string path = "\\";
    for (std::size_t i = 0; i < count; ++i)
        path += "\\" + parts[i];
    return path;
}

std::string ErrorText(NWCCode code) {
    return base::Cp1250ToUtf8(netware::NetWareErrorText(code));
}

bool SameName(const std::string& a, const std::string& b) {
    return base::SameText(base::Utf8ToCp1250(a), base::Utf8ToCp1250(b));
}

} // namespace

std::string ServerOfPath(const std::string& path) {
    const std::vector<std::string> parts = PartsOf(path);
    return parts.empty() ? std::string() : parts.front();
}

std::uint32_t LoggedInConnection(const std::string& server) {
    std::vector<netware::ConnectionInfo> servers;
    netware::ScanAttachedServers(servers);
    for (const netware::ConnectionInfo& info : servers)
        if (info.authenticationState != 0 && SameName(base::Cp1250ToUtf8(info.serverName), server))
            return info.connRef;
    return 0;
}

std::string JoinServerPath(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    for (const char c : name)
        path += c == '/' ? '\\' : c;
    return path;
}

bool ServerPathInside(const std::string& path, const std::vector<std::string>& folders, bool orEqual) {
    const std::vector<std::string> parts = PartsOf(path);
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == "..")
            return false;
    for (const std::string& folder : folders) {
        const std::vector<std::string> folderParts = PartsOf(folder);
        if (folderParts.size() < 2 || parts.size() < folderParts.size() ||
            (parts.size() == folderParts.size() && !orEqual))
            continue;
        bool inside = true;
        for (std::size_t i = 0; i < folderParts.size() && inside; ++i)
            inside = SameName(parts[i], folderParts[i]);
        if (inside)
            return true;
    }
    return false;
}

std::vector<std::string> CreateServerFolders(const std::string& folder) {
    const std::vector<std::string> parts = PartsOf(folder);
    if (parts.size() < 2)
        throw InstallError("Ścieżka " + folder + " nie wskazuje wolumenu serwera NetWare.");
    std::vector<std::string> created;
    for (std::size_t count = 3; count <= parts.size(); ++count) {
        const std::string path = JoinParts(parts, count);
        netware::NWConnHandle handle = 0;
        std::string netWarePath;
        NWCCode code = Client().parseClientPath(base::Utf8ToCp1250(path), handle, netWarePath);
        if (code == netware::NW_OK) {
            code = Client().createDirectory(handle, 0, netWarePath, 0xFF);
            Client().closeConnection(handle);
        }
        if (code == netware::NW_OK)
            created.push_back(path);
        else if (code != netware::FILE_EXISTS)
            throw InstallError("Nie można utworzyć katalogu " + path + " na serwerze: " + ErrorText(code));
    }
    return created;
}

std::optional<std::string> ReadServerFile(const std::string& path) {
    std::string content;
    const NWCCode code = Client().readFile(base::Utf8ToCp1250(path), content);
    if (code == netware::NW_OK)
        return content;
    if (code == netware::INVALID_PATH)
        return std::nullopt;
    throw InstallError("Nie można odczytać pliku " + path + " na serwerze: " + ErrorText(code));
}

void WriteServerFile(const std::string& path, const std::string& bytes) {
    if (const NWCCode code = Client().writeFile(base::Utf8ToCp1250(path), bytes); code != netware::NW_OK)
        throw InstallError("Nie można zapisać pliku " + path + " na serwerze: " + ErrorText(code));
}

RemovalOutcome RemoveServerFile(const std::string& path, const FileFacts& expected) {
    if (!expected.known())
        return {Kind::Kept, "no size and digest were recorded for it"};
    if (LoggedInConnection(ServerOfPath(path)) == 0)
        return {Kind::Kept, "the workstation is not logged in to its server"};
    const std::string clientPath = base::Utf8ToCp1250(path);
    std::string content;
    if (const NWCCode code = Client().readFile(clientPath, content); code != netware::NW_OK) {
        if (code == netware::INVALID_PATH)
            return {Kind::Absent, {}};
        return {Kind::Kept, "it cannot be read: " + ErrorText(code)};
    }
    if (FactsOf(content) != expected)
        return {Kind::Kept, "it changed since it was installed"};
    // The client decides whether this user may remove the file.
    std::optional<netware::WritableHostPath> removable;
    if (const NWCCode code = Client().localPathForRemoving(clientPath, removable); code != netware::NW_OK)
        return {Kind::Kept, "this user may not remove it: " + ErrorText(code)};
    const std::string& host = removable->str();
    struct stat entry {};
    if (::lstat(host.c_str(), &entry) != 0)
        return errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : RemovalOutcome{Kind::Failed, std::strerror(errno)};
    if (!S_ISREG(entry.st_mode))
        return {Kind::Kept, "it is not a regular file"};
    if (::unlink(host.c_str()) != 0)
        return {Kind::Failed, std::strerror(errno)};
    return {};
}

RemovalOutcome RemoveEmptyServerFolder(const std::string& folder) {
    if (LoggedInConnection(ServerOfPath(folder)) == 0)
        return {Kind::Kept, "the workstation is not logged in to its server"};
    std::optional<netware::WritableHostPath> removable;
    if (const NWCCode code = Client().localPathForRemoving(base::Utf8ToCp1250(folder), removable);
        code != netware::NW_OK)
        return code == netware::INVALID_PATH ? RemovalOutcome{Kind::Absent, {}}
                                             : RemovalOutcome{Kind::Kept, "it cannot be reached: " + ErrorText(code)};
    const std::string& host = removable->str();
    struct stat entry {};
    if (::lstat(host.c_str(), &entry) != 0)
        return errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : RemovalOutcome{Kind::Failed, std::strerror(errno)};
    if (!S_ISDIR(entry.st_mode))
        return {Kind::Kept, "it is not a folder"};
    if (::rmdir(host.c_str()) != 0)
        return errno == ENOTEMPTY || errno == EEXIST ? RemovalOutcome{Kind::Kept, "it is not empty"}
                                                     : RemovalOutcome{Kind::Failed, std::strerror(errno)};
    return {};
}

} // namespace kelmo::install
