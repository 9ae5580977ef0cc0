// Seed files for the VELDAR.CFG fuzzer: files this system writes.

#include "config/ShellSettings.h"
#include "fuzz/menu/SeederSupport.h"

using namespace kelmo::config;

namespace {

// Both seeds go through FileFromSettings and FormatShellConfig, so they are files this system
// itself writes.
void WriteSeeds(const std::filesystem::path& folder) {
    TShellSettings defaults;
    ShellConfigFile file = FileFromSettings(defaults);
    kelmo::menu::fuzz::WriteSeed(folder / "defaults.cfg", FormatShellConfig(file.options, file.lines));
    // Sets the emulation, login server, batch path, switcher directory and history, so these
    // values reach the fuzzer.
    TShellSettings full;
    full.emulation = 4;
    full.loginServer = "FS1";
    full.batchPath = "SYS:PUBLIC";
    full.switcherDirectory = "H:\\ALC";
    full.history = true;
    file = FileFromSettings(full);
    kelmo::menu::fuzz::WriteSeed(folder / "full.cfg", FormatShellConfig(file.options, file.lines));
}

} // namespace

int main(int argc, char** argv) {
    return kelmo::menu::fuzz::RunSeeder(argc, argv, WriteSeeds);
}
