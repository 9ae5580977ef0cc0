#include "netware/emulation/Backend.h"

#include "netware/NetWareClient.h"
#include "netware/emulation/EmulatedNetWare.h"

namespace kelmo::netware::emulation {

namespace {

std::unique_ptr<NetWareClient> makeEmulatedNetWare() {
    return EmulatedNetWare::fromEnvironment();
}

} // namespace

void InstallEmulatedNetWare() {
    InstallClient(makeEmulatedNetWare());
}

void UseEmulatedNetWareByDefault() {
    SetDefaultClientFactory(makeEmulatedNetWare);
}

} // namespace kelmo::netware::emulation
