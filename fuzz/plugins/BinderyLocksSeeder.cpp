// Writes seed files for the bindery rights fuzzer: values as the NetWare plug-in stores them.

#include "plugins/netware/BinderyLocks.h"

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace kelmo::plugins;

namespace {

// Writes the encoded value as raw bytes, exactly as EncodeBinderyLocks returns it.
void Write(const std::filesystem::path& file, const std::vector<StoredLocks>& entries) {
    const std::vector<std::uint8_t> value = EncodeBinderyLocks(entries);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(value.data()), static_cast<std::streamsize>(value.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // An empty list still gives a seed: the encoding of no entries.
    Write(folder / "empty.bin", {});
    // Three entries: two lock names, none, and "*" with the first field true, so the seed holds a
    // list of each length used here and both values of that field.
    Write(folder / "rights.bin", {{false, "JKowalski.Sales.Acme", {"ADMIN", "KSIEGI"}},
                                  {false, "ANowak.Sales.Acme", {}},
                                  {true, "Handlowcy.Sales.Acme", {"*"}}});
    return 0;
}
