#pragma once
// The bindery context of an NDS server: the containers it exposes through bindery emulation, kept in the
// SET parameter "Bindery Context" of the running server and in the "Set Bindery Context" line of
// SYS:SYSTEM\AUTOEXEC.NCF. The context list is the typeless container names, each followed by ";".

#include "netware/NetWareTypes.h"
#include "netware/SetCommands.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::config {

inline constexpr const char* BinderyContextParameter = "Bindery Context";
inline constexpr const char* StartupFilePath = "SYS:SYSTEM\\AUTOEXEC.NCF";
inline constexpr const char* BinderyContextCommand = "Set Bindery Context";

// The non-empty parts of a context list (split at ";").
std::vector<std::string> SplitContextList(std::string_view text);
// Each name followed by ";".
std::string JoinContextList(const std::vector<std::string>& names);

// Refills the list with the server's SET parameters of all categories and answers the bindery context's
// value, or nothing when the server has no such parameter.
std::optional<std::string> LoadBinderyContext(netware::NWConnRef ref, netware::TSetCmdList& parameters);
// The typeless form of an NDS name ("OU=Sales.O=Acme" gives "Sales.Acme"), the name itself when the
// conversion fails.
std::string TypelessName(std::string_view name);

// What applying a bindery context did; empty text for a step that succeeded.
struct ContextApplyResult {
    bool parameterFound = false;
    std::string setError;  // the running server refused the value
    std::string fileError; // "Unable to update file" and the cause
};

// Sets the parameter of the list to the value, sends it to the running server and rewrites the start-up
// file on the server (with a .BAK copy of the previous content first). Does nothing when the list has no
// such parameter.
// The running server refuses the value: it is not written into the start-up file then.
ContextApplyResult ApplyBinderyContext(netware::NWConnRef ref, netware::TSetCmdList& parameters,
                                       const std::string& value);
// Why the server refused the value, in the program's words (UTF-8), with the server's code and reason.
std::string RefusedContextText(netware::NWCCode code);

} // namespace kelmo::config
