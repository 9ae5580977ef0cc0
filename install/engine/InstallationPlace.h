#pragma once
// Where an installation may go. It never destroys what was there: its destination is an empty folder (or
// one still to be made) or holds an earlier installation of the suite (its manifest, naming this
// destination); every file it would replace, there or in the desktop's folders, is one that the earlier
// installation wrote and that is still as it was written; and no folder or file the system's package
// manager owns is touched. The wizard asks before copying, the unattended installation before writing
// anything, and the installer itself once more.

#include "install/engine/DesktopFolders.h"
#include "install/engine/InstallManifest.h"
#include "install/engine/InstallPlan.h"

#include <optional>
#include <string>

namespace kelmo::install {

// The earlier installation's manifest of the plan's destination: nothing when the destination is empty or
// not there yet.
struct InstallationPlace {
    std::optional<InstallManifest> earlier;
};

class PlaceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PlaceError with the reason (Polish, naming the folder or the files) when the plan may not install.
InstallationPlace CheckInstallationPlace(const InstallPlan& plan, const DesktopFolders& desktop);

} // namespace kelmo::install
