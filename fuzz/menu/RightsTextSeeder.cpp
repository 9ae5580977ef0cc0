// Writes seed files for the text rights file fuzzer.

#include "fuzz/menu/SeederSupport.h"
#include "menu/TMenuFile.h"

using namespace kelmo::menu;
using namespace kelmo::menu::fuzz;

namespace {

// User JAN gets two locks and group STAFF one, so the written text holds several entries for one
// name and both kinds of rights.
void WriteSeeds(const std::filesystem::path& folder) {
    TMenuFile file;
    file.UserLocks->AddAccess("KADRY", "JAN");
    file.UserLocks->AddAccess("ADMIN", "JAN");
    file.GroupLocks->AddAccess("ADMIN", "STAFF");
    WriteRightsText(file, (folder / "rights.ini").string());
}

} // namespace

int main(int argc, char** argv) {
    return RunSeeder(argc, argv, WriteSeeds);
}
