#pragma once
// How the emulated network compares names: without regard to case (the letters of Windows-1250, the
// client's text), DOS wild cards, and the split of server paths into their parts.

#include <string>
#include <string_view>
#include <vector>

namespace kelmo::netware::emulation {

std::string upperCase(std::string_view text);
bool sameName(std::string_view a, std::string_view b);
// DOS pattern: '*' and '?'; "*.*" matches every name, "*." only names without extension.
bool matchesPattern(std::string_view pattern, std::string_view name);
// A volume name: 1 to 15 letters (A-Z, any case), digits or '_'. Checked for new volumes and for the
// names a state file holds, so that no name can reach outside its server's folder.
bool validVolumeName(std::string_view name);
// Splits at '\' and '/'.
std::vector<std::string> splitPath(std::string_view path);
// Removes the '_' padding of a tree name while it is at least two characters long.
std::string unpaddedTree(std::string name);
// A tree name as the client reports it: padded with '_' to 32 characters.
std::string paddedTree(const std::string& name);

} // namespace kelmo::netware::emulation
