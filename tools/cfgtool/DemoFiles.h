#pragma once
// Sample configuration files for a demo server, made by the configuration program's own writers: so that
// every page of the program has something to show on the demo network.

#include <filesystem>
#include <string>

namespace cfgtool {

// Writes SYS\LOGIN\VELDAR.CFG, a version-2 SYS\LOGIN\VELDAR.HEA and SYS\ETC\telsrv.cfg under the server's
// folder, creating the folders. Throws std::system_error.
void WriteDemoConfigFiles(const std::filesystem::path& serverFolder, const std::string& serverName);

} // namespace cfgtool
