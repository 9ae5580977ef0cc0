#pragma once
// The commands of nwemu. Each answers the process exit code.

#include "netware/emulation/EmulatedNetWare.h"

#include <string>
#include <vector>

namespace nwemu {

int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args);
void printUsage();
// Runs after "nwemu demo" seeded the network (the configuration program's sample files); may stay unset.
inline void (*afterDemoSeeded)(const kelmo::netware::emulation::Network& network) = nullptr;

} // namespace nwemu
