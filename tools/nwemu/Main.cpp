// nwemu: creates servers, accounts, containers and SET parameters of the emulated NetWare network,
// attaches and logs the workstation in, and seeds a demo network.
#include "base/CommandLine.h"
#include "tools/nwemu/Commands.h"

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "nwemu"))
        return *answered;
    auto client = kelmo::netware::emulation::EmulatedNetWare::fromEnvironment();
    return nwemu::runCommand(*client, std::vector<std::string>(argv + 1, argv + argc));
}
