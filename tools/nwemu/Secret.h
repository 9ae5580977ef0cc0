#pragma once
// Passwords for nwemu come from the terminal (without echo) or from standard input, never from the
// command line, where other users of the machine could read them.

#include <string>

namespace nwemu {

// Asks on the terminal when standard input is one, else reads one line from standard input.
std::string readPassword(const std::string& prompt);
// A random password of letters and digits for the demo accounts.
std::string randomPassword();

} // namespace nwemu
