#pragma once
// The demo network: the NDS server FS1 (tree ACME) and the bindery server FS2, with the workstation
// attached and logged in to both.

#include "netware/emulation/EmulatedNetWare.h"

#include <string>

namespace kelmo::netware::emulation {

// Every demo account gets the given password. Throws on failure.
void seedDemoNetwork(EmulatedNetWare& client, const std::string& password);

} // namespace kelmo::netware::emulation
