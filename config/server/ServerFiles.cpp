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

namespace {

using LocalPathCall = netware::NWCCode (netware::NetWareClient::*)(const std::string&, std::string&);

std::string HostPathThrough(const std::string& path, LocalPathCall call) {
    if (!IsUncPath(path))
        return path;
    std::string host;
    if (const netware::NWCCode code = (netware::Client().*call)(path, host))
        throw EConfigError(path + ": " + netware::NetWareErrorText(code));
    return host;
}

} // namespace

std::string HostPathOf(const std::string& path) {
    return HostPathThrough(path, &netware::NetWareClient::localPath);
}

std::string HostPathForWriting(const std::string& path) {
    return HostPathThrough(path, &netware::NetWareClient::localPathForWriting);
}

} // namespace kelmo::config
