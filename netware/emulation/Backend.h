#pragma once
// Installing the emulated network as the client API's backend. A program's main calls
// InstallEmulatedNetWare() before it reaches Client().

namespace kelmo::netware::emulation {

// Installs the emulated network named by KELMO_NETWORK and KELMO_WORKSTATION (defaults under the XDG
// folders) as Client().
void InstallEmulatedNetWare();
// Makes the emulated network the client that Client() makes when nothing is installed.
void UseEmulatedNetWareByDefault();

} // namespace kelmo::netware::emulation
