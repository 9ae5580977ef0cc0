/*
 * Builds the emulated network from the environment and installs it as the client backend.
 */
#include "netware/emulation/Backend.h"

#include "netware/NetWareClient.h"
#include "netware/emulation/EmulatedNetWare.h"

namespace kelmo::netware::emulation {

void InstallEmulatedNetWare() {
    InstallClient(EmulatedNetWare::fromEnvironment());
}

} // namespace kelmo::netware::emulation
