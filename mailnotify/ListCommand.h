#pragma once
// postvak --list [/S:SERVER]: the unread messages of the RECEIVED folder, one summary line each (UTF-8,
// control characters escaped), newest first, for terminals and scripts. Exit code 0 when listed (possibly
// nothing; a mailbox that cannot be reached is listed as empty with one line on the error stream saying
// why), 2 when the server is not attached or its connection cannot be opened, with one line on the error
// stream.

#include <ostream>
#include <string>
#include <vector>

namespace kelmo::mailnotify {

// params: the command line after the program name, "--list" included.
int RunListCommand(const std::vector<std::string>& params, std::ostream& out, std::ostream& err);

} // namespace kelmo::mailnotify
