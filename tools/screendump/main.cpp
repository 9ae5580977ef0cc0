// screendump [--attrs] [--cursor] FILE
// Replays a recorded screen stream (packets back to back, ended by the FFFFh marker or the end of the file) into a
// zeroed screen and prints its 25 rows as UTF-8 text. --attrs adds the attribute bytes as hexadecimal rows,
// --cursor the cursor column and row of the last packet. A malformed packet ends with a message and exit code 1.

#include "base/CommandLine.h"
#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/ScreenStream.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: screendump [--attrs] [--cursor] FILE\n";
constexpr const char* kHelp =
    "Replays a recorded screen stream and prints the screen it ends with as 25 rows of UTF-8 text.\n"
    "  FILE      the recording (packets back to back, as telark-cli record saves them); - for standard input\n"
    "  --attrs   also print the attribute bytes, two hexadecimal digits a cell\n"
    "  --cursor  also print the cursor column and row of the last packet\n"
    "  --help    show this text\n"
    "Exit codes: 0 done, 1 unreadable file or malformed packet, 2 usage.\n";

struct Options {
    bool attrs = false;
    bool cursor = false;
    std::string file;
};

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--attrs")
            options.attrs = true;
        else if (arg == "--cursor")
            options.cursor = true;
        else if (arg == "--")
            continue;
        else if (!arg.empty() && arg[0] == '-' && arg != "-")
            return false;
        else if (options.file.empty())
            options.file = arg;
        else
            return false;
    }
    return !options.file.empty();
}

bool ReadAll(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return false;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    const bool ok = std::ferror(in) == 0;
    if (in != stdin)
        std::fclose(in);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "screendump"))
        return *answered;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage << kHelp;
            return 0;
        }
    Options options;
    if (!ParseArguments(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<std::uint8_t> stream;
    if (!ReadAll(options.file, stream)) {
        std::cerr << "screendump: cannot read " << options.file << "\n";
        return 1;
    }
    try {
        const auto replay = kelmo::screenpack::ReplayScreenStream(stream);
        std::cout << kelmo::screenpack::ScreenRowsUtf8(replay.Image);
        if (options.attrs)
            std::cout << "\n" << kelmo::screenpack::ScreenAttributesHex(replay.Image);
        if (options.cursor)
            std::cout << "cursor: column " << int{replay.CursorColumn} << " row " << int{replay.CursorRow} << "\n";
    } catch (const kelmo::screenpack::EMalformedScreenPacket& e) {
        std::cout.flush();
        std::cerr << "screendump: " << options.file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
