#pragma once
// The desktop's databases are brought up to date after desktop entries and the menu-file type were added or
// removed, so that they take effect at once: the MIME-type cache of the applications folder
// (update-desktop-database) and the MIME database (update-mime-database). Each runs when its tool is
// installed and its folder is there; without the tool the desktop does it itself later.

#include "install/engine/DesktopFolders.h"

namespace kelmo::install {

void RefreshDesktopDatabase(const DesktopFolders& folders);

} // namespace kelmo::install
