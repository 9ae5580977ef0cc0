// Seed files for the telsrv.cfg fuzzer: a file this system writes and one with lines it keeps verbatim.

#include "config/TerminalSettings.h"
#include "fuzz/menu/SeederSupport.h"

using namespace kelmo::config;

namespace {

void WriteSeeds(const std::filesystem::path& folder) {
    TTerminalSettings settings{"SYS:SYSTEM\\DOWNLOAD",
                               "SYS:SYSTEM\\UPLOAD",
                               "Tajne",
                               {TTerminalLine{true, {"1", "80C8", "Sekretariat, pok. 2"}, {}}}};
    kelmo::menu::fuzz::WriteSeed(folder / "written.cfg", FormatTerminalSettings(settings));
    kelmo::menu::fuzz::WriteSeed(folder / "quirks.cfg",
                                 "  Download = x\n\nnie stacja\nXYZ,1,1,a\ntimeout=5\n; komentarz\n1,2\n");
}

} // namespace

int main(int argc, char** argv) {
    return kelmo::menu::fuzz::RunSeeder(argc, argv, WriteSeeds);
}
