#pragma once
// The suite's own installation: every file it consists of, named in one list (SuitePlan.cpp), grouped
// into the components of the wizard's components page. Nothing else of the folders it is installed from
// is ever taken.

#include "install/engine/InstallPlan.h"

#include <filesystem>

namespace kelmo::install {

// Where the suite is installed from: an installed prefix, the build tree, or an installation that
// kelmo-install made. The first two share the package's layout (bin/, lib/kelmo/, share/kelmo/, share/doc/kelmo/,
// share/applications/, share/icons/, share/mime/); an installation keeps the entries, icons and MIME type
// it was installed from below share/kelmo/ instead, so that its own installer can install it again.
struct SuiteSource {
    std::filesystem::path root;

    std::filesystem::path programs() const { return root / "bin"; }
    std::filesystem::path libraries() const { return root / "lib" / "kelmo"; }
    std::filesystem::path plugins() const { return libraries() / "plugins"; }
    std::filesystem::path data() const { return root / "share" / "kelmo"; }
    std::filesystem::path documents() const { return root / "share" / "doc" / "kelmo"; }
    std::filesystem::path applications() const { return root / "share" / "applications"; }
    std::filesystem::path icons() const { return root / "share" / "icons" / "hicolor" / "scalable" / "apps"; }
    std::filesystem::path mimePackages() const { return root / "share" / "mime" / "packages"; }
};

// The groups (programs, tools, libraries, plug-ins, data, the sample menus for the DOS stations on the
// server \\SERVER\SYS\PUBLIC\KELMO), a desktop entry per program, the menu-file type, and the given
// settings. Every file of the list is planned whether or not it exists at the source: the installation
// refuses a selected group with missing files. A file found in neither of its source folders is named at
// the package's place.
InstallPlan SuitePlan(const SuiteSource& source, const std::string& destination,
                      std::vector<SettingsEntry> settings = {});

} // namespace kelmo::install
