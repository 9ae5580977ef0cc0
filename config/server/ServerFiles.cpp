#include "config/server/ServerFiles.h"

#include "config/ConfigError.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

namespace kelmo::config {

std::string LoginFileUnc(const std::string& server, const std::string& fileName) {
    return "\\\\" + server + "\\SYS\\LOGIN\\" + fileName;
}

std::string TerminalSettingsUnc(const std::string& server) {
    return "\\\\" + server + "\\SYS\\ETC\\" + "telsrv.cfg";
}

bool IsUncPath(const std::string& path) {
    return path.starts_with("\\\\");
}

std::string HostPathOf(const std::string& path) {
    if (!IsUncPath(path))
        return path;
    std::string host;
    if (const netware::NWCCode code = netware::Client().localPath(path, host))
        throw EConfigError(path + ": " + netware::NetWareErrorText(code));
    return host;
}

std::string HostPathForWriting(const std::string& path) {
    if (!IsUncPath(path))
        return path;
    std::string host;
    if (const netware::NWCCode code = netware::Client().localPathForWriting(path, host))
        throw EConfigError(path + ": " + netware::NetWareErrorText(code));
    return host;
}

} // namespace kelmo::config
