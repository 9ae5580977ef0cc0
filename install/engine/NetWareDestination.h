#pragma once
// Server destinations of an installation ("\\SERVER\VOLUME\DIR") found on this machine through the
// NetWare client API.

#include "install/engine/Installer.h"

namespace kelmo::install {

// Resolves through netware::Client().localPath. Folders that do not exist yet are resolved through
// their nearest existing parent, so the installation can create them. Throws InstallError naming the
// path when the server or volume cannot be reached (not attached, no rights, no such volume).
std::filesystem::path ResolveServerPath(const std::string& serverPath);

} // namespace kelmo::install
