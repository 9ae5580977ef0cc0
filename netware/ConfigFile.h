#pragma once
// SET lines of a server's start-up files (for example SYS:SYSTEM\AUTOEXEC.NCF).

#include "netware/NetWareTypes.h"

#include <string>

namespace kelmo::netware {

// Every line whose form without blanks, upper-cased, begins with the parameter's name so written and
// then "=" (so "Set Bindery Context" never matches a longer name) becomes "<name> = <value>"; without
// such a line one is appended. Comment lines ("#", ";") never match. Line ends are kept.
std::string RewriteSetLines(const std::string& content, const std::string& parameterName, const std::string& value);

// Rewrites the parameter's line of a file on the server. filePath is a UNC path; with local it names a
// file of the server's DOS partition ("C:\NWSERVER\STARTUP.NCF"), edited through the server module. The
// previous content is kept as the file's .BAK copy before the new content replaces the file complete or
// not at all. A value holding CR, LF or another control character is refused (it would add start-up
// commands). Answers true on success; else failure holds the message for the caller to show.
bool UpdateConfigFile(NWConnRef ref, const std::string& filePath, const std::string& parameterName, bool local,
                      const std::string& value, std::string& failure);

} // namespace kelmo::netware
