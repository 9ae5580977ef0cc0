#pragma once
// The commands of nwemu, one table of them. Each answers the process exit code: 0 done, 1 refused or
// failed, 2 wrong usage.

#include "netware/emulation/EmulatedNetWare.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace nwemu {

// Runs one command line (UTF-8 arguments without the program name); passwords are read from in, results go
// to out, messages to err.
int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args,
               std::istream& in, std::ostream& out, std::ostream& err);
// The same on the process's standard streams.
int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args);
void printUsage(std::ostream& out);

} // namespace nwemu
