#pragma once
// Where a path inside a volume lies on this machine. Components match existing entries without regard
// to case; ".." steps up but never above the volume's root; a path through a link is refused, as a link
// could lead out of the volume.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

// nullopt: the path leaves the volume, passes a link or holds a name no file system entry can have.
std::optional<std::filesystem::path> resolveInVolume(const std::filesystem::path& volumeRoot,
                                                     const std::vector<std::string>& components);
// Names on the host are UTF-8, the client's names Windows-1250.
// The host name of the entry of a folder whose name matches without regard to case, or the name itself
// (as a host name) when none does.
std::string actualName(const std::filesystem::path& folder, const std::string& name);
// A host entry's name as the client sees it.
std::string clientName(const std::string& hostName);

} // namespace kelmo::netware::emulation
