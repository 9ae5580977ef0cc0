/*
 * Does the installation's file work on a NetWare server through netware::Client, converting UTF-8
 * names to the client's Windows-1250 on the way in and back on the way out. Creating, reading and
 * writing throw InstallError with a Polish message. The two removals answer a RemovalOutcome
 * instead: each first needs a logged-in connection found by ConnectionTo, then reaches the file
 * only through the host path the client grants for removing, so the server's Erase right decides.
 */
#include "install/engine/ServerFiles.h"

#include "base/Cp1250Text.h"
#include "base/Utf8Text.h"
#include "install/engine/Installer.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmo::install {

namespace {

using netware::Client;
using netware::NWCCode;
using netware::ServerPath;
using Kind = RemovalOutcome::Kind;

// Both names are converted to Windows-1250 before base::SameText compares them, so a name read
// from the client and one given in UTF-8 meet in the same encoding.
bool SameName(const std::string& a, const std::string& b) {
    return base::SameText(base::Utf8ToCp1250(a), base::Utf8ToCp1250(b));
}

RemovalOutcome SystemFailure(int error) {
    return {Kind::Failed, std::strerror(error)};
}

// Where the client lets this user remove a server file or folder on this machine: the one way to the host
// path of a server path for the removals below, so that the server's rights (Erase) decide.
RemovalOutcome WithRemovableHostPath(const ServerPath& path,
                                     const std::function<RemovalOutcome(const std::string& host)>& remove) {
    std::optional<netware::WritableHostPath> removable;
    // INVALID_PATH means the server path does not exist, so a file already gone counts as Absent;
    // any other refusal keeps it and names the client's reason. On NW_OK the optional is filled
    // and its host path goes to remove.
    if (const NWCCode code = Client().localPathForRemoving(path.Unc(), removable); code != netware::NW_OK)
        return code == netware::INVALID_PATH
                   ? RemovalOutcome{Kind::Absent, {}}
                   : RemovalOutcome{Kind::Kept, "this user may not remove it: " + ClientFailureText(code)};
    return remove(removable->str());
}

// Whether the workstation is logged in to the path's server; the reason when not.
std::optional<RemovalOutcome> RefusedWithoutLogin(const ServerPath& path) {
    // ConnectionTo takes UTF-8, while the parsed path holds its server name in Windows-1250, so
    // the name is converted back first.
    const ServerConnection connection = ConnectionTo(base::Cp1250ToUtf8(path.Server()));
    if (connection.ref != 0)
        return std::nullopt;
    return RemovalOutcome{Kind::Kept, connection.problem};
}

} // namespace

std::optional<ServerPath> ParseServerPath(const std::string& path) {
    // A path that parses but names no server is rejected too, so every answer has a server.
    std::optional<ServerPath> parsed = ServerPath::Parse(base::Utf8ToCp1250(path));
    if (!parsed || parsed->Server().empty())
        return std::nullopt;
    return parsed;
}

std::string ServerPathText(const ServerPath& path) {
    return base::Cp1250ToUtf8(path.Unc());
}

std::string ClientFailureText(std::int32_t code) {
    return base::Cp1250ToUtf8(netware::NetWareFailureText(code));
}

ServerConnection ConnectionTo(const std::string& server) {
    // scanState carries the client's position from one scanConnections call to the next; the loop
    // ends at the first call that does not answer NW_OK.
    std::uint32_t scanState = 0;
    netware::NWConnRef ref = 0;
    bool attached = false;
    while (Client().scanConnections(scanState, ref) == netware::NW_OK) {
        std::string name;
        if (Client().connectionText(ref, netware::ConnInfoItem::ServerName, name) != netware::NW_OK ||
            !SameName(base::Cp1250ToUtf8(name), server))
            continue;
        // A matching name marks the workstation attached even if the connection is
        // unauthenticated; that picks the second of the two messages after the loop.
        attached = true;
        std::uint32_t authenticated = 0;
        if (Client().connectionNumber(ref, netware::ConnInfoItem::AuthenticationState, authenticated) !=
                netware::NW_OK ||
            authenticated == 0)
            continue;
        // The connection is there; the server must also answer for it.
        netware::ConnectionInfo info;
        // The first matching authenticated connection decides: if the server does not answer for
        // it, the search ends with that failure instead of trying further connections.
        if (const NWCCode code = Client().connectionInfo(ref, info); code != netware::NW_OK)
            return {0, "the server " + server + " does not answer: " + ClientFailureText(code)};
        return {ref, {}};
    }
    if (attached)
        return {0, "the workstation is attached to the server " + server + " but not logged in to it"};
    return {0, "the workstation is not logged in to the server " + server};
}

std::uint32_t LoggedInConnection(const std::string& server) {
    return ConnectionTo(server).ref;
}

std::vector<ServerPath> CreateServerFolders(const ServerPath& folder) {
    std::vector<ServerPath> chain;
    // Walks up to the volume root and inserts each level at the front, so parents come first: for
    // \\FS1\SYS\PUBLIC\KELMO with SYS as volume root the chain is PUBLIC, then PUBLIC\KELMO.
    for (std::optional<ServerPath> p = folder; p && !p->IsVolumeRoot(); p = p->Parent())
        chain.insert(chain.begin(), *p);
    std::vector<ServerPath> created;
    for (const ServerPath& path : chain) {
        netware::NWConnHandle handle = 0;
        std::string netWarePath;
        NWCCode code = Client().parseClientPath(path.Unc(), handle, netWarePath);
        if (code == netware::NW_OK) {
            code = Client().createDirectory(handle, 0, netWarePath, 0xFF);
            // The handle from parseClientPath is closed whether or not the folder was created.
            Client().closeConnection(handle);
        }
        // FILE_EXISTS counts as success but the folder is not listed, so only folders this call
        // made are answered, and only those are later undone.
        if (code == netware::NW_OK)
            created.push_back(path);
        else if (code != netware::FILE_EXISTS)
            throw InstallError("Nie można utworzyć katalogu " + ServerPathText(path) +
                               " na serwerze: " + ClientFailureText(code));
    }
    return created;
}

std::optional<std::string> ReadServerFile(const ServerPath& path) {
    std::string content;
    const NWCCode code = Client().readFile(path.Unc(), content);
    if (code == netware::NW_OK)
        return content;
    if (code == netware::INVALID_PATH)
        return std::nullopt;
    throw InstallError("Nie można odczytać pliku " + ServerPathText(path) + " na serwerze: " + ClientFailureText(code));
}

void WriteServerFile(const ServerPath& path, const std::string& bytes) {
    if (const NWCCode code = Client().writeFile(path.Unc(), bytes); code != netware::NW_OK)
        throw InstallError("Nie można zapisać pliku " + ServerPathText(path) +
                           " na serwerze: " + ClientFailureText(code));
}

RemovalOutcome RemoveServerFile(const ServerPath& path, const FileFacts& expected) {
    // Without recorded facts nothing proves the file is still the installed one, so it stays.
    if (!expected.known())
        return {Kind::Kept, "no size and digest were recorded for it"};
    if (const auto refused = RefusedWithoutLogin(path))
        return *refused;
    std::string content;
    // The server copy is read and its size and digest compared with the recorded facts before
    // anything is removed; a file another program rewrote is kept.
    if (const NWCCode code = Client().readFile(path.Unc(), content); code != netware::NW_OK) {
        if (code == netware::INVALID_PATH)
            return {Kind::Absent, {}};
        return {Kind::Kept, "it cannot be read: " + ClientFailureText(code)};
    }
    if (FactsOf(content) != expected)
        return {Kind::Kept, "it changed since it was installed"};
    return WithRemovableHostPath(path, [](const std::string& host) -> RemovalOutcome {
        struct stat entry {};
        // lstat does not follow a symbolic link, so a link at the host path is kept as not a
        // regular file instead of removing what it points to.
        if (::lstat(host.c_str(), &entry) != 0)
            return errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : SystemFailure(errno);
        if (!S_ISREG(entry.st_mode))
            return {Kind::Kept, "it is not a regular file"};
        if (::unlink(host.c_str()) != 0)
            return SystemFailure(errno);
        return {};
    });
}

RemovalOutcome RemoveEmptyServerFolder(const ServerPath& folder) {
    if (const auto refused = RefusedWithoutLogin(folder))
        return *refused;
    return WithRemovableHostPath(folder, [](const std::string& host) -> RemovalOutcome {
        struct stat entry {};
        if (::lstat(host.c_str(), &entry) != 0)
            return errno == ENOENT ? RemovalOutcome{Kind::Absent, {}} : SystemFailure(errno);
        if (!S_ISDIR(entry.st_mode))
            return {Kind::Kept, "it is not a folder"};
        // rmdir removes only an empty folder; POSIX lets a non-empty one fail with ENOTEMPTY or
        // EEXIST, so both are reported as not empty.
        if (::rmdir(host.c_str()) != 0)
            return errno == ENOTEMPTY || errno == EEXIST ? RemovalOutcome{Kind::Kept, "it is not empty"}
                                                         : SystemFailure(errno);
        return {};
    });
}

} // namespace kelmo::install
