/*
 * RunSeeder takes exactly one argument, the seed folder, creates it when missing and hands it to
 * the writer. WriteSeed writes the bytes in binary, replacing an older file.
 */
#include "fuzz/menu/SeederSupport.h"

#include <fstream>
#include <iostream>

namespace kelmo::menu::fuzz {

int RunSeeder(int argc, char** argv, void (*writeSeeds)(const std::filesystem::path& folder)) {
    if (argc != 2) {
        // With argc 0 there is no argv[0], so a fixed name is printed.
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "seeder") << " FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    writeSeeds(folder);
    return 0;
}

void WriteSeed(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace kelmo::menu::fuzz
