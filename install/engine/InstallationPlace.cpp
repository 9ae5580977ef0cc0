/*
 * Decides whether a plan may install, and refuses with a Polish reason naming the folder or files
 * when it may not. CheckInstallationPlace normalizes the destination and gathers the plan's
 * targets. It refuses a destination or target file that a dpkg package lists, and a destination
 * that is not a directory. A non-empty destination must hold an earlier manifest that
 * EarlierInstallation accepts. Every target file already present, except the manifest, must then
 * match that manifest's recorded facts.
 */
#include "install/engine/InstallationPlace.h"

#include "install/engine/ContainedPath.h"
#include "install/engine/InstallTargets.h"
#include "install/engine/PackageFiles.h"

#include <algorithm>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelmo::install {

namespace fs = std::filesystem;

namespace {

// The most files a reason names.
constexpr std::size_t NamedFiles = 5;

// Joins the first five paths with ", " and counts the rest; seven files give five names followed
// by " i 2 innych".
std::string Listed(const std::vector<fs::path>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size() && i < NamedFiles; ++i)
        text += (i == 0 ? "" : ", ") + files[i].string();
    if (files.size() > NamedFiles)
        text += " i " + std::to_string(files.size() - NamedFiles) + " innych";
    return text;
}

bool IsEmptyFolder(const fs::path& folder) {
    std::error_code error;
    // The construction runs before the error is read, and a folder that cannot be opened yields
    // the end iterator with an error set, so it counts as not empty and must hold an earlier
    // installation.
    return fs::directory_iterator(folder, error) == fs::directory_iterator() && !error;
}

// The earlier installation in a destination that holds anything: this user's, for the same scope.
InstallManifest EarlierInstallation(const fs::path& destination, InstallScope scope) {
    // One refusal covers both a missing or unreadable manifest and one that names another
    // destination.
    const std::string refusal = "Katalog docelowy " + destination.string() +
                                " nie jest pusty i nie ma w nim wcześniejszej instalacji pakietu. Wskaż pusty "
                                "katalog albo katalog wcześniejszej instalacji.";
    InstallManifest earlier;
    try {
        earlier = InstallManifest::load(ManifestFileOf(destination.string()));
    } catch (const ManifestError&) {
        throw PlaceError(refusal);
    }
    // The caller passes an already normalized destination, so a manifest recorded for a different
    // folder and then copied here is refused.
    if (earlier.destination.empty() || NormalPath(earlier.destination) != destination)
        throw PlaceError(refusal);
    struct stat entry {};
    // lstat judges a linked manifest by the link's own owner; only a successful lstat showing
    // another effective user refuses.
    if (::lstat(ManifestFileOf(destination.string()).c_str(), &entry) == 0 && entry.st_uid != ::geteuid())
        throw PlaceError("W katalogu " + destination.string() +
                         " jest instalacja pakietu innego użytkownika; tylko on może ją zmienić.");
    // A manifest without a recorded scope is accepted for either scope.
    if (earlier.scope && *earlier.scope != scope)
        throw PlaceError(
            "W katalogu " + destination.string() + " jest instalacja pakietu " +
            (*earlier.scope == InstallScope::System ? "dla wszystkich użytkowników" : "dla jednego użytkownika") +
            "; nowa instalacja w tym samym katalogu musi być taka sama.");
    return earlier;
}

// A file in the way is one the earlier installation wrote and that is still as it was written.
bool AsInstalled(const fs::path& file, const std::optional<InstallManifest>& earlier) {
    if (!earlier)
        return false;
    // Only absolute recorded paths take part, compared after normalizing, and the first match
    // wins.
    const auto listed = std::find_if(earlier->files.begin(), earlier->files.end(), [&](const ManifestFile& f) {
        return !f.path.empty() && fs::path(f.path).is_absolute() && NormalPath(f.path) == file;
    });
    // A file the manifest lists without known facts cannot be shown to be unchanged, so it stands
    // in the way.
    if (listed == earlier->files.end() || !listed->facts.known())
        return false;
    try {
        // A file whose facts cannot be read counts as changed.
        return FactsOfFile(file) == listed->facts;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

InstallationPlace CheckInstallationPlace(const InstallPlan& plan, const DesktopFolders& desktop) {
    if (plan.destination.empty() || !fs::path(plan.destination).is_absolute())
        throw PlaceError("Katalog docelowy musi być podany pełną ścieżką.");
    const fs::path destination = NormalPath(plan.destination);
    const InstallTargets targets = TargetsOf(plan, desktop);
    // Normalized so that it compares equal to the normalized target paths below.
    const fs::path manifest = NormalPath(ManifestFileOf(destination.string()));

    // The destination goes first, and OwnedByPackages keeps input order, so a front entry equal to
    // the destination means the folder itself is owned.
    std::vector<fs::path> places{destination};
    for (const PathBelowRoot& file : targets.files)
        places.push_back(file.root / file.relative);
    const std::vector<fs::path> owned = OwnedByPackages(places);
    if (!owned.empty() && owned.front() == destination)
        throw PlaceError("Katalog " + destination.string() +
                         " należy do pakietów systemu: instalacja nie może go zająć. Wskaż inny katalog.");
    if (!owned.empty())
        throw PlaceError("Instalacja zastąpiłaby pliki pakietów systemu: " + Listed(owned) + ".");

    InstallationPlace place;
    std::error_code error;
    // A destination that does not exist passes: it is still to be made, and there is no earlier
    // installation.
    const fs::file_status status = fs::status(destination, error);
    if (fs::exists(status)) {
        if (!fs::is_directory(status))
            throw PlaceError("Katalog docelowy " + destination.string() + " nie jest katalogiem.");
        if (!IsEmptyFolder(destination))
            place.earlier = EarlierInstallation(destination, plan.scope);
    }
    std::vector<fs::path> inTheWay;
    for (const PathBelowRoot& target : targets.files) {
        const fs::path file = target.root / target.relative;
        // The manifest is skipped because the installer rewrites it, merging the earlier one.
        // symlink_status makes a dangling link count as present, so it is checked rather than
        // overwritten silently.
        if (file == manifest || !fs::exists(fs::symlink_status(file, error)))
            continue;
        // Without an earlier installation, every existing target file is in the way.
        if (!AsInstalled(file, place.earlier))
            inTheWay.push_back(file);
    }
    if (!inTheWay.empty())
        throw PlaceError("Instalacja zastąpiłaby pliki, których nie zainstalowała wcześniejsza instalacja pakietu "
                         "albo które zmieniono od tamtej pory: " +
                         Listed(inTheWay) + ".");
    return place;
}

} // namespace kelmo::install
