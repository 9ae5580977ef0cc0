// screendump [--attrs] [--cursor] FILE
// Replays a recorded screen stream (packets back to back, ended by the FFFFh marker or the end of the file) into a
// zeroed screen and prints its 25 rows as UTF-8 text. --attrs adds the attribute bytes as hexadecimal rows,
// --cursor the cursor column and row of the last packet. A malformed packet ends with a message and exit code 1.

#include "base/CommandLine.h"
#include "base/FileBytes.h"
#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/ScreenStream.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage: screendump [--attrs] [--cursor] FILE\n";
// A recording larger than this is refused before it fills the memory (a day of a busy station is far less).
constexpr std::size_t kMaxRecording = std::size_t{512} * 1024 * 1024;
constexpr const char* kHelp =
    "Replays a recorded screen stream and prints the screen it ends with as 25 rows of UTF-8 text.\n"
    "  FILE      the recording (packets back to back, as telark-cli record saves them); - for standard input\n"
    "  --attrs   also print the attribute bytes, two hexadecimal digits a cell\n"
    "  --cursor  also print the cursor column and row of the last packet\n"
    "  --help    show this text\n"
    "Only regular files are read (and standard input), at most 512 MiB of them.\n"
    "Exit codes: 0 done, 1 unreadable file or malformed packet, 2 usage.\n";

struct Options {
    bool attrs = false;
    bool cursor = false;
    std::string file;
};

void ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--attrs")
            options.attrs = true;
        else if (arg == "--cursor")
            options.cursor = true;
        else if (arg == "--")
            continue;
        else if (!arg.empty() && arg[0] == '-' && arg != "-")
            throw kelmo::base::UsageError("unknown option " + arg);
        else if (options.file.empty())
            options.file = arg;
        else
            throw kelmo::base::UsageError("give one file");
    }
    if (options.file.empty())
        throw kelmo::base::UsageError("give the recording to replay");
}

// The recording's bytes; a message on failure.
std::vector<std::uint8_t> ReadRecording(const std::string& path, std::string& error) {
    if (path != "-") {
        try {
            const std::string bytes = kelmo::base::ReadFileBytes(path, kMaxRecording);
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        } catch (const std::system_error& e) {
            error = std::string("cannot read ") + e.what();
            return {};
        }
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (bytes.size() + got > kMaxRecording) {
            error = "cannot read standard input: larger than 512 MiB";
            return {};
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(stdin) != 0)
        error = "cannot read standard input";
    return bytes;
}

int Replay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::cout << kUsage << kHelp;
            return 0;
        }
    Options options;
    ParseArguments(argc, argv, options);
    std::string error;
    const std::vector<std::uint8_t> stream = ReadRecording(options.file, error);
    if (!error.empty()) {
        std::cerr << "screendump: " << error << "\n";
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

} // namespace

int main(int argc, char** argv) {
    if (const auto answered = kelmo::base::AnswerVersion(argc, argv, "screendump"))
        return *answered;
    return kelmo::base::RunTool("screendump", [&] { return Replay(argc, argv); });
}
