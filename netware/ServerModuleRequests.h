#pragma once
// Requests to the suite's server module, which registers the request extension "KELMO:ZARN" on its
// server: copying files of the server's DOS partition out for editing and back (requests 2 and 3) and
// counting subdirectories (request 20). Every request begins with its one-byte code.

#include "netware/NetWareTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmo::netware {

inline constexpr const char* ModuleExtensionName = "KELMO:ZARN";
inline constexpr std::uint8_t ModuleCopyOut = 2;
inline constexpr std::uint8_t ModuleCopyBack = 3;
inline constexpr std::uint8_t ModuleCountSubdirectories = 20;
inline constexpr std::size_t ModulePatternLength = 512; // longest pattern request 20 carries
inline constexpr std::size_t ModuleCopyReplyLength = 201;
// The prefix under which the module makes the server's DOS partition reachable ("DOSFAT_C:\...").
inline constexpr const char* DosPartitionPrefix = "DOSFAT_";

// True when the module's extension is registered on the server of the reference.
bool ModuleAvailable(NWConnRef ref);
// Looks up the extension and sends the request; reply holds at most maxReply bytes of the answer.
// 0 on success; the lookup's or the request's completion code otherwise (a module that is not loaded
// answers NO_SUCH_OBJECT).
NWCCode ModuleRequest(NWConnHandle handle, const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                      std::size_t maxReply);
// Request 20: how many subdirectories match the pattern (cut to 512 characters); -1 when the module is
// missing, the request fails or its answer is short.
std::int32_t ModuleSubdirectoryCount(NWConnHandle handle, const std::string& pattern);
// The text of a reply up to its first NUL, or all of it when the NUL is missing.
std::string ReplyText(const std::vector<std::uint8_t>& reply);

// The working path of a file of the server's DOS partition ("C:\NWSERVER\STARTUP.NCF"): "DOSFAT_" and the
// local path when the module makes the partition visible, else the server path of the copy that request 2
// made. Empty when the copy failed.
std::string CopyLocalFileOut(NWConnRef ref, const std::string& localPath);
// Puts an edited copy back (request 3); nothing to do for a "DOSFAT_" working path. Answers "" on success,
// else the failure's message ("Can not save file: <name>" when the module is missing).
std::string CopyLocalFileBack(NWConnRef ref, const std::string& localPath, const std::string& workingPath);

} // namespace kelmo::netware
