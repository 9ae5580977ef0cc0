#pragma once
// How the emulated network compares names: without regard to case (the letters of Windows-1250, the
// client's text) and DOS wild cards. Paths are taken apart by the one grammar of server paths
// (netware/ServerPath.h).

#include <string>
#include <string_view>
#include <vector>

namespace kelmo::netware::emulation {

std::string upperCase(std::string_view text);
bool sameName(std::string_view a, std::string_view b);
// DOS pattern: '*' and '?'; "*.*" matches every name, "*." only names without extension.
bool matchesPattern(std::string_view pattern, std::string_view name);
// Removes the '_' padding of a tree name while it is at least two characters long.
std::string unpaddedTree(std::string name);
// A tree name as the client reports it: padded with '_' to 32 characters.
std::string paddedTree(const std::string& name);

} // namespace kelmo::netware::emulation
