// Compiled into every target that links kelmo_netware (not the two libraries behind it): makes the
// emulated network the default backend before main runs, so that a program or test that reaches
// Client() without installing a backend uses the emulated network as it always did.
#include "netware/emulation/Backend.h"

namespace {

const bool emulatedNetWareIsDefault = [] {
    kelmo::netware::emulation::UseEmulatedNetWareByDefault();
    return true;
}();

} // namespace
