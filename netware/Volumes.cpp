/*
 * Answers questions about volumes and directories on a server through Client() calls: volume
 * numbers and name spaces, the list of volumes, a folder's subdirectories, and whether an entry or
 * subdirectory exists. Directory work opens a ScopedDirHandle in the name space NameSpaceOf picks
 * and steps through entries with scanEntries, which stops when a sequence number fails to grow.
 * ShowNSSAdmin is read on each ListVolumes call, so changing it affects only later listings.
 */
#include "netware/Volumes.h"

#include "base/Cp1250Text.h"
#include "netware/CompletionCodes.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"
#include "netware/ScopedHandles.h"
#include "netware/ServerModuleRequests.h"

#include <algorithm>
#include <stdexcept>

namespace kelmo::netware {

// Read by ListVolumes; false hides a volume named exactly NSS_ADMIN.
std::atomic<bool> ShowNSSAdmin = true;

namespace {

// Inclusive: ListVolumes probes numbers 0 through 64, 65 in all.
constexpr int LastVolumeNumber = 64;
// A listed name is cut to this length only for the existence check by name; the full name is what
// ListVolumes answers.
constexpr std::size_t VolumeNameLength = 19;
constexpr std::uint32_t ListAttributes = SA_HIDDEN | SA_SYSTEM | SA_SUBDIR_ONLY; // 0x16
// This is ListAttributes without SA_SUBDIR_ONLY; EntryExists scans with it.
constexpr std::uint32_t FileAttributes = SA_HIDDEN | SA_SYSTEM;                  // 0x06

std::string withoutColon(std::string volume) {
    if (!volume.empty() && volume.back() == ':')
        volume.pop_back();
    return volume;
}

// "SERVER/SYS:" and "SYS:" both name the volume SYS.
std::string volumeName(const std::string& path) {
    std::string volume = withoutColon(VolumeOf(path));
    if (const auto slash = volume.find('/'); slash != std::string::npos)
        volume.erase(0, slash + 1);
    return volume;
}

// Steps through the entries of an open directory handle; visit sees each entry. Answers the code that
// ended the scan (NO_MORE_ENTRIES at the normal end). A scan whose sequence number stops advancing ends
// as a failure, so that a confused server cannot hold the caller in an endless loop.
template <typename Visit>
NWCCode scanEntries(NWConnHandle handle, const ScopedDirHandle& dir, std::uint32_t attributes,
                    const std::string& pattern, Visit visit) {
    // -1 asks for the first entry, and scanDirEntries moves sequence on; a result not above the
    // one before ends the scan with FAILURE.
    std::int32_t sequence = -1;
    DirEntry entry;
    for (;;) {
        const std::int32_t before = sequence;
        const NWCCode code =
            Client().scanDirEntries(handle, dir.Handle(), dir.NameSpace(), attributes, sequence, pattern, entry);
        if (code != NW_OK)
            return code;
        if (sequence <= before)
            return FAILURE;
        // A visit answering false stops the scan early with NW_OK; HasSubdirectories uses this to
        // stop at the first entry.
        if (!visit(entry))
            return NW_OK;
    }
}

} // namespace

// Any failed lookup answers NoVolumeNumber; VolumeExists counts every negative number as absent.
int GetVolumeNumber(NWConnHandle handle, const std::string& volume) {
    int number = NoVolumeNumber;
    if (Client().volumeNumber(handle, volume, number) != NW_OK)
        return NoVolumeNumber;
    return number;
}

bool VolumeExists(NWConnHandle handle, const std::string& volume) {
    return GetVolumeNumber(handle, volume) >= 0;
}

bool VolumeSupportsNS(NWConnHandle handle, const std::string& volume, std::uint8_t nameSpace) {
    std::vector<std::uint8_t> spaces;
    // The colon is removed before asking. A failed query reads as no support, which NameSpaceOf
    // turns into DOS.
    if (Client().volumeNameSpaces(handle, withoutColon(volume), spaces) != NW_OK)
        return false;
    return std::find(spaces.begin(), spaces.end(), nameSpace) != spaces.end();
}

std::uint8_t NameSpaceOf(NWConnHandle handle, const std::string& path) {
    return VolumeSupportsNS(handle, volumeName(path), NW_NS_LONG) ? NW_NS_LONG : NW_NS_DOS;
}

std::vector<std::string> ListVolumes(NWConnHandle handle) {
    std::vector<std::string> volumes;
    for (int number = 0; number <= LastVolumeNumber; ++number) {
        std::string name;
        // A failed number or an empty name is skipped rather than ending the loop, so gaps in the
        // numbering do not hide later volumes.
        if (Client().volumeName(handle, number, name) != NW_OK || name.empty())
            continue;
        if (!VolumeExists(handle, name.substr(0, VolumeNameLength) + ":"))
            continue;
        if (!ShowNSSAdmin && name == "NSS_ADMIN")
            continue;
        volumes.push_back(name);
    }
    return volumes;
}

// With fullPaths each name gets the path plus one backslash. Names pass through OemToAnsi before
// the stable sort, which orders them by CompareText and keeps the server's order for names that
// compare equal. NO_MORE_ENTRIES is the normal end and is not reported.
std::vector<DirEntry> ListDirectories(NWConnHandle handle, const std::string& path, bool fullPaths) {
    std::string prefix = path;
    if (fullPaths && !prefix.empty() && prefix.back() != '\\')
        prefix += "\\";
    const ScopedDirHandle dir(handle, path, NameSpaceOf(handle, path));
    CheckNetWare("Error creating directory handle", dir.Code());
    std::vector<DirEntry> list;
    const NWCCode last = scanEntries(handle, dir, ListAttributes, "*", [&](const DirEntry& entry) {
        list.push_back({fullPaths ? prefix + OemToAnsi(entry.name) : OemToAnsi(entry.name), entry.attributes});
        return true;
    });
    if (last != NO_MORE_ENTRIES)
        CheckNetWare("Error geting file list", last);
    std::stable_sort(list.begin(), list.end(),
                     [](const DirEntry& a, const DirEntry& b) { return base::CompareText(a.name, b.name) < 0; });
    return list;
}

bool EntryExists(NWConnRef ref, const std::string& directory, const std::string& name) {
    // An empty name is refused before any connection is opened.
    if (name.empty())
        throw std::invalid_argument("EntryExists: the entry name is empty");
    const ScopedConnection connection(ref);
    if (!connection.IsOpen())
        return false;
    const NWConnHandle handle = connection.Handle();
    const ScopedDirHandle dir(handle, directory, NameSpaceOf(handle, directory));
    if (!dir.IsOpen())
        return false;
    std::int32_t sequence = -1;
    DirEntry entry;
    NWCCode code =
        Client().scanDirEntries(handle, dir.Handle(), dir.NameSpace(), FileAttributes, sequence, name, entry);
    // When the chosen name space is refused, the scan restarts from the beginning in DOS; any
    // other code, not found included, answers false.
    if (code == INVALID_NAME_SPACE) {
        sequence = -1;
        entry = {};
        code = Client().scanDirEntries(handle, dir.Handle(), NW_NS_DOS, FileAttributes, sequence, name, entry);
    }
    return code == NW_OK;
}

bool HasSubdirectories(NWConnHandle handle, const std::string& path) {
    // The server module's count is tried first. A negative answer means it could not count, and
    // the directory is scanned instead, stopping at the first entry.
    const std::int32_t counted = ModuleSubdirectoryCount(handle, path + "\\*");
    if (counted >= 0)
        return counted > 0;
    const ScopedDirHandle dir(handle, path, NameSpaceOf(handle, path));
    CheckNetWare("Error creating directory handle", dir.Code());
    bool found = false;
    const NWCCode last = scanEntries(handle, dir, ListAttributes, "*", [&](const DirEntry&) {
        found = true;
        return false;
    });
    if (last != NW_OK && last != NO_MORE_ENTRIES)
        CheckNetWare("Error geting file list", last);
    return found;
}

} // namespace kelmo::netware
