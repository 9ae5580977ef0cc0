#pragma once
// The commands of nwemu. Each answers the process exit code.

#include "netware/emulation/EmulatedNetWare.h"

#include <string>
#include <vector>

namespace nwemu {

int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args);
void printUsage();

} // namespace nwemu
