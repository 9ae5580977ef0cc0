// nwemu: creates servers, accounts, containers and SET parameters of the emulated NetWare network,
// attaches and logs the workstation in, and seeds a demo network.
#include "tools/nwemu/Commands.h"

int main(int argc, char** argv) {
    auto client = kelmo::netware::emulation::EmulatedNetWare::fromEnvironment();
    return nwemu::runCommand(*client, std::vector<std::string>(argv + 1, argv + argc));
}
