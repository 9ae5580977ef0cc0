// Seed files for the VELDAR.HEA fuzzer: a current file this system writes, and an older version.

#include "config/ShellHeader.h"
#include "fuzz/menu/SeederSupport.h"

using namespace kelmo::config;

namespace {

void WriteSeeds(const std::filesystem::path& folder) {
    TShellHeader header;
    header.SetLines({"Firma", "  Linia druga  ", "", "", "", "Szósta"});
    header.SetShortHeader("FIRMA");
    const std::string current = header.Format(0x5A);
    kelmo::menu::fuzz::WriteSeed(folder / "version2.hea", current);
    std::string older = current.substr(0, TShellHeader::FileHeaderSize + 6143);
    older[9] = 1;
    kelmo::menu::fuzz::WriteSeed(folder / "version1.hea", older);
    older.resize(TShellHeader::FileHeaderSize + 5887);
    older[9] = 0;
    kelmo::menu::fuzz::WriteSeed(folder / "version0.hea", older);
}

} // namespace

int main(int argc, char** argv) {
    return kelmo::menu::fuzz::RunSeeder(argc, argv, WriteSeeds);
}
