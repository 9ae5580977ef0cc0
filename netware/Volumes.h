#pragma once
// Volumes and directories of a server: the mounted volumes, their name spaces, the subdirectories of a
// directory, whether an entry exists and whether a directory has subdirectories.
//
// Failures: a listing that cannot open its directory or breaks off in mid-scan raises TNWException, so
// that an unreadable folder is never taken for an empty one.

#include "netware/NetWareTypes.h"

#include <atomic>
#include <string>
#include <vector>

namespace kelmo::netware {

// When off, ListVolumes leaves out a volume named "NSS_ADMIN". On unless a caller turns it off.
extern std::atomic<bool> ShowNSSAdmin;

inline constexpr int NoVolumeNumber = -65536;

// The volume number (name with or without ":"), or NoVolumeNumber when the server does not know the volume
// or the call fails. Never raises.
int GetVolumeNumber(NWConnHandle handle, const std::string& volume);
bool VolumeExists(NWConnHandle handle, const std::string& volume);
// True when the name space is loaded on the volume (a trailing ":" of the name is ignored).
bool VolumeSupportsNS(NWConnHandle handle, const std::string& volume, std::uint8_t nameSpace);
// NW_NS_LONG when the volume of the path carries long names, else NW_NS_DOS.
std::uint8_t NameSpaceOf(NWConnHandle handle, const std::string& path);
// The mounted volumes by number, names without ":".
std::vector<std::string> ListVolumes(NWConnHandle handle);

// The subdirectories of "VOL:DIR" (hidden and system ones included), each with its attributes, sorted by
// name without regard to case. With fullPaths each name is the path joined with the name. Raises
// TNWException "Error creating directory handle" when the directory cannot be opened and "Error geting
// file list" when the scan fails.
std::vector<DirEntry> ListDirectories(NWConnHandle handle, const std::string& path, bool fullPaths = false);
// True when a file of that name (hidden and system files included) is in the directory. An empty name is
// a caller's fault and raises std::invalid_argument.
bool EntryExists(NWConnRef ref, const std::string& directory, const std::string& name);
// True when the directory holds at least one subdirectory: the server module counts them when it is
// loaded, else the directory is scanned. Raises TNWException when neither can read the directory.
bool HasSubdirectories(NWConnHandle handle, const std::string& path);

} // namespace kelmo::netware
