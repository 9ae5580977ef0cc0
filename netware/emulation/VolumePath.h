#pragma once
// Where a path inside a volume lies on this machine. Components match existing entries without regard
// to case; ".." steps up but never above the volume's root; a path through a link is refused, as a link
// could lead out of the volume.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelmo::netware::emulation {

// Entries found by earlier resolutions, which a pass of reads keeps so that it looks at each folder on the
// way once: "<host folder>/<client name>" → the entry's host name. Only entries that exist and are no link.
using FoundEntries = std::unordered_map<std::string, std::string>;

// nullopt: the path leaves the volume, passes a link or holds a name no file system entry can have. With
// found, entries met before are taken from it and those met now are added.
std::optional<std::filesystem::path> resolveInVolume(const std::filesystem::path& volumeRoot,
                                                     const std::vector<std::string>& components,
                                                     FoundEntries* found = nullptr);
// Names on the host are UTF-8, the client's names Windows-1250.
// The host name of the entry of a folder whose name matches without regard to case, or the name itself
// (as a host name) when none does.
std::string actualName(const std::filesystem::path& folder, const std::string& name);
// A host entry's name as the client sees it.
std::string clientName(const std::string& hostName);

} // namespace kelmo::netware::emulation
