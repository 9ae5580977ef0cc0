#pragma once
// Passwords for nwemu come from the terminal (without echo) or from standard input, never from the
// command line, where other users of the machine could read them.

#include <iosfwd>
#include <string>

namespace nwemu {

// Asks on the terminal (prompt on err, no echo) when in is a terminal's standard input, else reads one
// line from in.
std::string readPassword(const std::string& prompt, std::istream& in, std::ostream& err);
// A random password of letters and digits for the demo accounts.
std::string randomPassword();

} // namespace nwemu
