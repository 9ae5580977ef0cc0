#pragma once
// The commands of nwemu, one table of them. Each answers the process exit code: 0 done, 1 refused or
// failed; wrong usage raises kelmo::base::UsageError (exit 2, one line on standard error).

#include "netware/emulation/EmulatedNetWare.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace nwemu {

// Runs one command line (UTF-8 arguments without the program name); passwords are read from in, results go
// to out, messages to err. Wrong usage raises kelmo::base::UsageError.
int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args,
               std::istream& in, std::ostream& out, std::ostream& err);
// The same on the process's standard streams, under kelmo::base::RunTool: wrong usage exits 2 with one line
// on standard error.
int runCommand(kelmo::netware::emulation::EmulatedNetWare& client, const std::vector<std::string>& args);
void printUsage(std::ostream& out);
// Runs after "nwemu demo" seeded the network (the configuration program's sample files); may stay unset.
inline void (*afterDemoSeeded)(const kelmo::netware::emulation::Network& network) = nullptr;

} // namespace nwemu
