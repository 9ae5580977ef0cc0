// The installation manifest read by kelmo-install --uninstall: any bytes either give a manifest or
// raise ManifestError, and a manifest written out and read back is written out the same again.
#include "install/engine/InstallManifest.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const kelmo::install::InstallManifest manifest = kelmo::install::InstallManifest::fromJson(input);
        const std::string written = manifest.toJson();
        if (kelmo::install::InstallManifest::fromJson(written).toJson() != written)
            std::abort();
    } catch (const kelmo::install::ManifestError&) {
    }
    return 0;
}
