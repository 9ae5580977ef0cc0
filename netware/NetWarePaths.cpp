/*
 * Converts between NetWare paths and their UNC form. ToUNC chooses among three cases: a
 * "SERVER/VOL:DIR" path is parsed by the client, UNC and drive paths pass unchanged, and a
 * "VOL:DIR" path takes its server name from a connection opened from the reference. ToNetWarePath
 * lets the client map a UNC or drive path, then upper-cases the result unless the volume carries
 * the long name space. Any connection handle opened here is closed before returning.
 */
#include "netware/NetWarePaths.h"

#include "base/Cp1250Text.h"
#include "netware/NetWareClient.h"
#include "netware/ScopedHandles.h"
#include "netware/Volumes.h"

namespace kelmo::netware {

namespace {

// Accepts only backslashes, unlike IsUncPath in ServerPath, which also accepts "/".
bool startsWithUnc(const std::string& path) {
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

// "SERVER/SYS:PUBLIC" on the server's own connection.
std::string serverPathToUnc(const std::string& path) {
    std::string server, volume, directory;
    NWConnHandle handle = 0;
    // If parsing fails the path comes back as given, and no handle is closed.
    if (Client().parseServerPath(path, server, handle, volume, directory) != 0)
        return path;
    Client().closeConnection(handle);
    return OemToAnsi(JoinPath("\\\\" + server + "\\" + volume, directory));
}

} // namespace

std::string OemToAnsi(const std::string& text) {
    return text;
}

std::string AnsiToOem(const std::string& text) {
    return text;
}

std::string JoinPath(const std::string& base, const std::string& name) {
    if (base.empty())
        return name;
    const char last = base.back();
    if (last == '/' || last == ':' || last == '\\')
        return base + (!name.empty() && name.front() == '\\' ? name.substr(1) : name);
    if (!name.empty() && name.front() != '\\')
        return base + "\\" + name;
    // Reached for an empty name or one beginning with "\": ("SYS:PUBLIC", "\SUB") gives
    // "SYS:PUBLIC\SUB".
    return base + name;
}

std::string VolumeOf(const std::string& path) {
    const auto colon = path.find(':');
    return colon == std::string::npos ? std::string() : path.substr(0, colon + 1);
}

std::string ToUNC(NWConnRef ref, const std::string& path) {
    // A "/" outside a UNC path marks the server prefix; this is tested before the drive case.
    if (!startsWithUnc(path) && path.find('/') != std::string::npos)
        return serverPathToUnc(path);
    // Any second character ":" counts as a drive, so a one-letter volume such as "A:X" also comes
    // back unchanged.
    if (startsWithUnc(path) || (path.size() >= 2 && path[1] == ':'))
        return path;
    ScopedConnection connection(ref);
    std::string server;
    if (!connection.IsOpen() || Client().serverName(connection.Handle(), server) != 0)
        return path;
    std::string rest = path;
    // Only the first colon becomes the separator: "SYS:\PUBLIC" and "SYS:PUBLIC" both become
    // "SYS\PUBLIC", and then "\\SERVER\SYS\PUBLIC".
    if (const auto colon = rest.find(':'); colon != std::string::npos) {
        if (colon + 1 < rest.size() && rest[colon + 1] == '\\')
            rest.erase(colon, 1);
        else
            rest[colon] = '\\';
    }
    return "\\\\" + server + "\\" + OemToAnsi(rest);
}

std::string ToNetWarePath(const std::string& path) {
    NWConnHandle handle = 0;
    std::string netWarePath;
    if (Client().parseClientPath(path, handle, netWarePath) != 0)
        return {};
    // VolumeOf keeps the colon, e.g. "SYS:".
    const bool longNames = VolumeSupportsNS(handle, VolumeOf(netWarePath), NW_NS_LONG);
    Client().closeConnection(handle);
    return AnsiToOem(longNames ? netWarePath : base::UpperCase(netWarePath));
}

} // namespace kelmo::netware
