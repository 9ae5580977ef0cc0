/*
 * Builds byte requests for the server module's extension and reads its replies. ModuleRequest
 * finds the extension by name before every send. The copy functions open their own connection from
 * a reference, while ModuleSubdirectoryCount uses a handle the caller already holds.
 * CopyLocalFileOut first tries the file under DosPartitionPrefix and asks the module for a copy
 * only when it is not found there. CopyLocalFileBack skips such prefixed paths and otherwise sends
 * both paths.
 */
#include "netware/ServerModuleRequests.h"

#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"
#include "netware/ScopedHandles.h"
#include "netware/ServerPath.h"
#include "netware/Volumes.h"

#include <algorithm>

namespace kelmo::netware {

namespace {

// Code byte, up to 512 pattern bytes and a final zero; the vector starts zero-filled, so even a
// full-length pattern stays terminated.
constexpr std::size_t PatternRequestLength = ModulePatternLength + 2;

// Code 3 with "C:\A" and "SYS:B" gives 3, "C:\A", 0, "SYS:B", 0.
std::vector<std::uint8_t> stringsRequest(std::uint8_t code, std::initializer_list<std::string> parts) {
    std::vector<std::uint8_t> request{code};
    for (const auto& part : parts) {
        request.insert(request.end(), part.begin(), part.end());
        request.push_back(0);
    }
    return request;
}

// "C:\NWSERVER\STARTUP.NCF" gives "C:\NWSERVER" and "STARTUP.NCF".
std::pair<std::string, std::string> splitFileName(const std::string& path) {
    const auto parts = SplitLastName(path);
    if (!parts)
        return {"", path};
    return {parts->folder, parts->name};
}

} // namespace

bool ModuleAvailable(NWConnRef ref) {
    ScopedConnection connection(ref);
    if (!connection.IsOpen())
        return false;
    std::uint32_t extension = 0;
    return Client().lookupExtension(connection.Handle(), ModuleExtensionName, extension) == NW_OK;
}

NWCCode ModuleRequest(NWConnHandle handle, const std::vector<std::uint8_t>& request, std::vector<std::uint8_t>& reply,
                      std::size_t maxReply) {
    std::uint32_t extension = 0;
    if (const NWCCode code = Client().lookupExtension(handle, ModuleExtensionName, extension))
        return code;
    // Cleared only after a successful lookup; on a failed lookup reply keeps its old contents.
    reply.clear();
    return Client().extensionRequest(handle, extension, request, reply, maxReply);
}

std::int32_t ModuleSubdirectoryCount(NWConnHandle handle, const std::string& pattern) {
    std::vector<std::uint8_t> request(PatternRequestLength, 0);
    request[0] = ModuleCountSubdirectories;
    const std::size_t length = std::min(pattern.size(), ModulePatternLength);
    std::copy_n(pattern.begin(), length, request.begin() + 1);
    std::vector<std::uint8_t> reply;
    if (ModuleRequest(handle, request, reply, 4) != NW_OK || reply.size() < 4)
        return -1;
    // The count is little-endian: bytes 05 00 00 00 give 5, and FF FF FF FF give -1.
    return static_cast<std::int32_t>(std::uint32_t{reply[0]} | std::uint32_t{reply[1]} << 8 |
                                     std::uint32_t{reply[2]} << 16 | std::uint32_t{reply[3]} << 24);
}

std::string ReplyText(const std::vector<std::uint8_t>& reply) {
    const auto end = std::find(reply.begin(), reply.end(), std::uint8_t{0});
    return std::string(reply.begin(), end);
}

std::string CopyLocalFileOut(NWConnRef ref, const std::string& localPath) {
    const std::string visible = DosPartitionPrefix + localPath;
    const auto [directory, name] = splitFileName(visible);
    // "C:\NWSERVER\STARTUP.NCF" becomes "DOSFAT_C:\NWSERVER" and "STARTUP.NCF"; when that entry
    // exists the module is never asked.
    if (!name.empty() && EntryExists(ref, directory, name))
        return visible;
    ScopedConnection connection(ref);
    // A connection that cannot be opened also yields the prefixed path.
    if (!connection.IsOpen())
        return visible;
    std::vector<std::uint8_t> reply;
    const NWCCode code =
        ModuleRequest(connection.Handle(), stringsRequest(ModuleCopyOut, {localPath}), reply, ModuleCopyReplyLength);
    if (code == NO_SUCH_OBJECT)
        return visible; // no module: the caller finds no file under the partition's name
    // A module that answers a failure, or a reply without a path, made no copy.
    if (code != NW_OK)
        return {};
    return ReplyText(reply);
}

std::string CopyLocalFileBack(NWConnRef ref, const std::string& localPath, const std::string& workingPath) {
    // rfind at position 0 is a starts-with test.
    if (workingPath.rfind(DosPartitionPrefix, 0) == 0)
        return {};
    const std::string name = splitFileName(localPath).second;
    ScopedConnection connection(ref);
    std::vector<std::uint8_t> reply;
    const NWCCode code =
        connection.IsOpen()
            ? ModuleRequest(connection.Handle(), stringsRequest(ModuleCopyBack, {localPath, workingPath}), reply, 1)
            : connection.Code();
    // A missing module and a failed connection get the same message, without a code text.
    if (code == NO_SUCH_OBJECT || !connection.IsOpen())
        return "Can not save file: " + name;
    // The reply's first byte is the module's status; a missing or nonzero byte is a failure, and
    // the code's text is added only for a nonzero completion code.
    if (code != NW_OK || reply.empty() || reply[0] != 0)
        return "Can not save file: " + name + (code != NW_OK ? "\r" + NetWareErrorText(code) : std::string());
    return {};
}

} // namespace kelmo::netware
