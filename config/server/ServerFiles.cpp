/*
 * Builds the UNC paths of a server's configuration files, tells server paths from host paths, and
 * resolves server paths through the NetWare client, turning a refusal into an EConfigError that
 * names the path. Writing goes through HostPathForWriting, which accepts no host path.
 */
#include "config/server/ServerFiles.h"

#include "config/ConfigError.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareErrors.h"
#include "netware/ServerPath.h"

namespace kelmo::config {

// "ALPHA" and "VELDAR.CFG" give \\ALPHA\SYS\LOGIN\VELDAR.CFG; the server name is used as given.
std::string LoginFileUnc(const std::string& server, const std::string& fileName) {
    return "\\\\" + server + "\\SYS\\LOGIN\\" + fileName;
}

std::string TerminalSettingsUnc(const std::string& server) {
    return "\\\\" + server + "\\SYS\\ETC\\" + "telsrv.cfg";
}

bool IsUncPath(const std::string& path) {
    return netware::IsUncPath(path);
}

namespace {

#ifdef _WIN32
// On Windows a drive letter counts as a server path only when the client reports a mapping for
// that drive.
bool IsMappedDrive(const std::string& path) {
    const auto drive = netware::ParseDrivePath(path);
    netware::DriveMapping mapping;
    return drive && netware::Client().driveStatus(drive->drive, mapping) == netware::NW_OK;
}
#endif

[[noreturn]] void Refused(const std::string& path, netware::NWCCode code) {
    throw EConfigError(path + ": " + netware::NetWareFailureText(code));
}

} // namespace

bool IsServerPath(const std::string& path) {
#ifdef _WIN32
    return netware::IsUncPath(path) || IsMappedDrive(path);
#else
    return netware::IsUncPath(path) || netware::IsDriveLetterPath(path);
#endif
}

std::string HostPathOf(const std::string& path) {
    if (!IsServerPath(path))
        return path;
    std::string host;
    if (const netware::NWCCode code = netware::Client().localPath(path, host))
        Refused(path, code);
    return host;
}

// A host path is refused with INVALID_PATH, so a file is never written outside a path the network
// resolved for writing.
netware::WritableHostPath HostPathForWriting(const std::string& serverPath) {
    std::optional<netware::WritableHostPath> host;
    if (!IsServerPath(serverPath))
        Refused(serverPath, netware::INVALID_PATH);
    if (const netware::NWCCode code = netware::Client().localPathForWriting(serverPath, host))
        Refused(serverPath, code);
    return *host;
}

void WriteServerFile(const std::string& serverPath, const std::string& bytes) {
    const netware::WritableHostPath target = HostPathForWriting(serverPath);
    // Only std::system_error is turned here into an EConfigError with the path; a refusal while
    // resolving is already an EConfigError.
    try {
        netware::WriteServerFile(target, bytes);
    } catch (const std::system_error& e) {
        throw EConfigError(serverPath + ": " + e.code().message());
    }
}

} // namespace kelmo::config
