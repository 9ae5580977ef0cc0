#pragma once
// The user's desktop database (the MIME-type cache of the applications folder) is brought up to date
// after desktop entries were added or removed, so that a per-user entry's MimeType= takes effect at once.
// Done with update-desktop-database when it is installed; without it the desktop does it itself later.

#include <filesystem>

namespace kelmo::install {

void RefreshDesktopDatabase(const std::filesystem::path& applications);

} // namespace kelmo::install
