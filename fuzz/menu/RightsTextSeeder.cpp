// Writes seed files for the text rights file fuzzer.

#include "menu/TMenuFile.h"

#include <cstdio>
#include <filesystem>

using namespace kelmo::menu;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    TMenuFile file;
    file.UserLocks->AddAccess("KADRY", "JAN");
    file.UserLocks->AddAccess("ADMIN", "JAN");
    file.GroupLocks->AddAccess("ADMIN", "STAFF");
    WriteRightsText(file, (folder / "rights.ini").string());
    return 0;
}
