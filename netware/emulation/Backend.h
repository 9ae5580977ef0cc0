#pragma once
// Installing the emulated network as the client API's backend. A program's main calls
// InstallEmulatedNetWare() before it reaches Client().

namespace kelmo::netware::emulation {

// Installs the emulated network named by KELMO_NETWORK and KELMO_WORKSTATION (defaults under the XDG
// folders) as Client().
void InstallEmulatedNetWare();

} // namespace kelmo::netware::emulation
