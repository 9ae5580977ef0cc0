#pragma once
// Where a path inside a volume lies on this machine. Components match existing entries without regard
// to case; ".." steps up but never above the volume's root; a path whose real location (after links)
// lies outside the volume is refused.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelmo::netware::emulation {

// nullopt: the path leaves the volume or holds a name no file system entry can have.
std::optional<std::filesystem::path> resolveInVolume(const std::filesystem::path& volumeRoot,
                                                     const std::vector<std::string>& components);
// The entry of a folder whose name matches without regard to case, or the name itself when none does.
std::string actualName(const std::filesystem::path& folder, const std::string& name);

} // namespace kelmo::netware::emulation
