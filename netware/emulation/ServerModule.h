#pragma once
// The suite's server module as the emulated servers run it: the request extension "KELMO:ZARN".
// Request 2 copies a file of the server's DOS partition out to the SYS volume and answers the copy's
// NetWare path; request 3 copies such a file back; request 20 counts the subdirectories that match a
// pattern.

#include "netware/NetWareTypes.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

inline constexpr const char* ServerModuleExtension = "KELMO:ZARN";
inline constexpr std::uint32_t ServerModuleExtensionId = 0x4B5A0001;
// Where request 2 puts its copies.
inline constexpr const char* DosCopyFolder = "SYS:SYSTEM\\DOSCOPY";

struct ServerModuleContext {
    std::filesystem::path dosPartition; // drive C: of the server machine
    // Host path of a server path ("VOL:DIR", "SERVER/VOL:DIR" or "\\SERVER\VOL\DIR"); nullopt when it cannot be
    // reached.
    std::function<std::optional<std::filesystem::path>(const std::string&)> resolve;
};

// Answers one request; reply holds the whole answer.
NWCCode serverModuleRequest(const ServerModuleContext& context, const std::vector<std::uint8_t>& request,
                            std::vector<std::uint8_t>& reply);

} // namespace kelmo::netware::emulation
