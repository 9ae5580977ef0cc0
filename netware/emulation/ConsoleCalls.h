#pragma once
// What an emulated server's console offers a client: its SET parameters, read by anyone logged in and
// changed by a supervisor only (console rights), and the server module's request extension.

#include "netware/NetWareClient.h"
#include "netware/emulation/ServerAccess.h"
#include "netware/emulation/ServerPaths.h"

#include <functional>

namespace kelmo::netware::emulation {

class ConsoleCalls {
public:
    ConsoleCalls(const ServerAccess& access, const ServerPaths& paths);

    NWCCode readSetParameter(NWConnHandle handle, int sequence, SetParameterInfo& info) const;
    NWCCode readSetCategory(NWConnHandle handle, int sequence, SetCategoryInfo& info) const;
    NWCCode setParameterNumber(NWConnHandle handle, const std::string& name, std::uint32_t value) const;
    NWCCode setParameterText(NWConnHandle handle, const std::string& name, const std::string& text) const;

    NWCCode lookupExtension(NWConnHandle handle, const std::string& name, std::uint32_t& extensionId) const;
    NWCCode extensionRequest(NWConnHandle handle, std::uint32_t extensionId, const std::vector<std::uint8_t>& request,
                             std::vector<std::uint8_t>& reply, std::size_t maxReply) const;

private:
    // Only a supervisor may set a parameter; anyone else lacks console rights.
    NWCCode changeSetParameter(NWConnHandle handle, const std::string& name,
                               const std::function<NWCCode(SetParameter&)>& change) const;

    const ServerAccess& access;
    const ServerPaths& paths;
};

} // namespace kelmo::netware::emulation
