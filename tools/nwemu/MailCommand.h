#pragma once
// nwemu mail: delivering messages into users' RECEIVED folders, as the mail program would, and the demo's
// mail. Arguments are Windows-1250, as runCommand converts them.

#include "netware/emulation/EmulatedNetWare.h"

#include <string>
#include <vector>

namespace nwemu {

// args[0] is "mail". Answers the exit code; prints its own errors.
int runMailCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args);
// A few messages for the demo users, some read, some not; throws on failure.
void seedDemoMail(kelmo::netware::emulation::EmulatedNetWare& client);
void printMailUsage();

} // namespace nwemu
