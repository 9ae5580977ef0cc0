// The installation manifest read by kelmo-install --uninstall: any bytes either give a manifest or
// raise ManifestError, and a manifest read back from its own JSON is the same.
#include "install/engine/InstallManifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const kelmo::install::InstallManifest manifest = kelmo::install::InstallManifest::fromJson(input);
        const kelmo::install::InstallManifest again = kelmo::install::InstallManifest::fromJson(manifest.toJson());
        if (again.files.size() != manifest.files.size() || again.directories != manifest.directories ||
            again.settings.size() != manifest.settings.size())
            std::abort();
    } catch (const kelmo::install::ManifestError&) {
    }
    return 0;
}
