/*
 * Answers the requests of the suite's server module. serverModuleRequest dispatches on the first
 * request byte: code 2 goes to copyOut, 3 to copyBack and 20 to countSubdirectories, and any other
 * code fails. String requests are split by requestStrings. Paths on the DOS partition are mapped
 * by dosFile into the context's dosPartition folder, and server paths go through the context's
 * resolve callback. Both copy directions use copyFile, which reads with a size bound and writes
 * the target as one piece. Each handler builds its own reply after serverModuleRequest has cleared
 * it.
 */
#include "netware/emulation/ServerModule.h"

#include "base/FileBytes.h"
#include "netware/CompletionCodes.h"
#include "netware/ServerPath.h"
#include "netware/emulation/LockedJsonFile.h"
#include "netware/emulation/NameRules.h"
#include "netware/emulation/VolumePath.h"

#include <fstream>
#include <sstream>

namespace kelmo::netware::emulation {

namespace fs = std::filesystem;

namespace {

// A pattern request is one code byte, up to MaxPattern pattern bytes read from offset 1, and one
// byte after them that is never read; any other length is refused.
constexpr std::size_t PatternRequestLength = 514;
constexpr std::size_t MaxPattern = 512;
// copyOut fails when the copy's path plus its NUL would be longer than this, so its reply never
// exceeds 201 bytes.
constexpr std::size_t MaxCopyReply = 201;
// The files copied out of the DOS partition for editing are start-up and configuration files.
constexpr std::size_t MaxCopiedFileBytes = 16 * 1024 * 1024;

// The NUL-terminated strings of a request after its code byte; nullopt when one is not terminated.
std::optional<std::vector<std::string>> requestStrings(const std::vector<std::uint8_t>& request, std::size_t count) {
    // Example: {2,'A',0} with count 1 reads "A", steps past the NUL to pos 3, which equals the
    // size, and answers {"A"}. An empty string between two NULs is allowed.
    std::vector<std::string> result;
    std::size_t pos = 1;
    for (std::size_t i = 0; i < count; ++i) {
        std::string text;
        while (pos < request.size() && request[pos] != 0)
            text += static_cast<char>(request[pos++]);
        if (pos >= request.size())
            return std::nullopt;
        ++pos; // the NUL
        result.push_back(text);
    }
    // Bytes left over after the last expected string make the request invalid, just as a missing
    // NUL does.
    if (pos != request.size())
        return std::nullopt;
    return result;
}

// "C:\NWSERVER\STARTUP.NCF" inside the DOS partition folder; only drive C: exists there.
std::optional<fs::path> dosFile(const ServerModuleContext& context, const std::string& localPath) {
    // The drive number ParseDrivePath gives for C:, the only drive the partition folder stands
    // for.
    constexpr int DriveC = 3;
    const auto path = ParseDrivePath(localPath);
    // A separator must follow "C:", so a drive-relative form such as "C:FILE" is refused as well
    // as other drives.
    if (localPath.size() < 3 || (localPath[2] != '\\' && localPath[2] != '/') || !path || path->drive != DriveC)
        return std::nullopt;
    // The components are resolved inside the partition folder by resolveInVolume, the same helper
    // that places server paths inside a volume.
    return resolveInVolume(context.dosPartition, path->components);
}

bool copyFile(const fs::path& from, const fs::path& to) {
    try {
        // Files larger than MaxCopiedFileBytes are not read; that and every other failure end in
        // the catch below.
        const std::string content = base::ReadFileBytes(from, MaxCopiedFileBytes);
        std::error_code error;
        // A failure to create the folder is not checked here; if the folder is still missing, the
        // write below fails and false is returned.
        fs::create_directories(to.parent_path(), error);
        writeFileAtomically(to, content);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

NWCCode copyOut(const ServerModuleContext& context, const std::vector<std::uint8_t>& request,
                std::vector<std::uint8_t>& reply) {
    const auto strings = requestStrings(request, 1);
    if (!strings)
        return INVALID_PARAMETER;
    const auto source = dosFile(context, (*strings)[0]);
    if (!source)
        return INVALID_PATH;
    // The copy keeps only the source's file name, upper-cased, so files of the same name from
    // different DOS folders land on one copy and replace each other.
    const std::string name = upperCase(clientName(source->filename().string()));
    const std::string copyPath = std::string(DosCopyFolder) + "\\" + name;
    const auto target = context.resolve(copyPath);
    // The length check runs before copyFile, so a path too long to answer copies nothing. With the
    // 18-character DosCopyFolder and one backslash, names of up to 181 characters fit: 19 + 181 +
    // 1 = 201.
    if (!target || copyPath.size() + 1 > MaxCopyReply || !copyFile(*source, *target))
        return FAILURE;
    reply.assign(copyPath.begin(), copyPath.end());
    reply.push_back(0);
    return NW_OK;
}

NWCCode copyBack(const ServerModuleContext& context, const std::vector<std::uint8_t>& request,
                 std::vector<std::uint8_t>& reply) {
    const auto strings = requestStrings(request, 2);
    // The reply is one status byte, set to 1 first so that each failure below answers 1; only
    // success changes it to 0.
    reply.assign(1, 1);
    if (!strings)
        return INVALID_PARAMETER;
    const auto target = dosFile(context, (*strings)[0]);
    // The first string is the DOS file to overwrite, the second is the server path of the edited
    // copy.
    const auto source = context.resolve((*strings)[1]);
    if (!target || !source || !copyFile(*source, *target))
        return FAILURE;
    reply[0] = 0;
    return NW_OK;
}

NWCCode countSubdirectories(const ServerModuleContext& context, const std::vector<std::uint8_t>& request,
                            std::vector<std::uint8_t>& reply) {
    if (request.size() != PatternRequestLength)
        return INVALID_PARAMETER;
    std::string pattern;
    // The pattern ends at its first NUL or after 512 bytes, whichever comes first.
    for (std::size_t i = 1; i <= MaxPattern && request[i] != 0; ++i)
        pattern += static_cast<char>(request[i]);
    // The count stays -1 when the pattern has no folder part to split off or the folder cannot be
    // resolved.
    std::int32_t count = -1;
    if (const auto parts = SplitLastName(pattern)) {
        const std::string& wildcard = parts->name;
        if (const auto directory = context.resolve(parts->folder)) {
            // A folder that cannot be opened (missing, or no folder) answers -1.
            std::error_code error;
            fs::directory_iterator it(*directory, error);
            if (!error)
                count = 0;
            // "*" (what the directory tree asks) matches every name: no name need be converted for it.
            const bool everyName = wildcard == "*" || wildcard == "*.*";
            // Links are no entries of a volume: one could lead out of it.
            for (const fs::directory_iterator end; !error && it != end; it.increment(error))
                if (!it->is_symlink(error) && it->is_directory(error) &&
                    (everyName || matchesPattern(wildcard, clientName(it->path().filename().string()))))
                    ++count;
            // A listing error part way through discards the partial count.
            if (error)
                count = -1;
        }
    }
    // The count is sent as four little-endian bytes: 3 gives 03 00 00 00, and -1 gives FF FF FF
    // FF.
    reply.resize(4);
    const auto value = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i)
        reply[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    // NW_OK is returned even for -1, since the count itself carries the failure.
    return NW_OK;
}

} // namespace

NWCCode serverModuleRequest(const ServerModuleContext& context, const std::vector<std::uint8_t>& request,
                            std::vector<std::uint8_t>& reply) {
    // Cleared first, so a handler that fails before writing leaves an empty reply.
    reply.clear();
    if (request.empty())
        return INVALID_PARAMETER;
    switch (request[0]) {
    case 2:
        return copyOut(context, request, reply);
    case 3:
        return copyBack(context, request, reply);
    case 20:
        return countSubdirectories(context, request, reply);
    default:
        return FAILURE;
    }
}

} // namespace kelmo::netware::emulation
