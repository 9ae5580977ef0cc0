#pragma once
// nwemu mail: delivering messages into users' RECEIVED folders, as the mail program would, and the demo's
// mail. Arguments are Windows-1250, as runCommand converts them.

#include "netware/emulation/EmulatedNetWare.h"

#include <ostream>
#include <string>
#include <vector>

namespace nwemu {

// args[0] is "mail". Answers the exit code; prints its own errors.
// Output goes to out, errors and usage to err.
int runMailCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);
// A few messages for the demo users, some read, some not; throws on failure.
void seedDemoMail(kelmo::netware::emulation::EmulatedNetWare& client);
void printMailUsage(std::ostream& out);

} // namespace nwemu
