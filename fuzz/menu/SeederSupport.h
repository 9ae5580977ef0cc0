#pragma once
// What every seed writer of this folder shares: its one argument, the seed folder, and writing a seed file.

#include <filesystem>
#include <string_view>

namespace kelmo::menu::fuzz {

// The body of a seed writer's main: checks the command line, creates the seed folder when missing and has
// writeSeeds fill it; the exit status.
int RunSeeder(int argc, char** argv, void (*writeSeeds)(const std::filesystem::path& folder));

// Writes a seed file whole; a seed that cannot be written is skipped, as the fuzzer runs without it.
void WriteSeed(const std::filesystem::path& file, std::string_view bytes);

} // namespace kelmo::menu::fuzz
