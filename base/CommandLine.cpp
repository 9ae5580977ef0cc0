#include "base/CommandLine.h"

#include <iostream>

namespace kelmo::base {

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view help) {
    // Wherever it stands: "ortconf FS1 --help" asks for the help as much as "ortconf --help" does, and must be
    // answered before a window (and a display) is needed.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::cout << help;
            if (!help.empty() && help.back() != '\n')
                std::cout << '\n';
            std::cout.flush();
            return ExitSuccess;
        }
        if (argument == "--version") {
            std::cout << program << ' ' << SuiteVersion() << '\n' << std::flush;
            return ExitSuccess;
        }
    }
    return std::nullopt;
}

std::optional<int> AnswerVersion(int argc, const char* const* argv, std::string_view program) {
    if (argc < 2 || argv[1] == nullptr || std::string_view(argv[1]) != "--version")
        return std::nullopt;
    std::cout << program << ' ' << SuiteVersion() << '\n' << std::flush;
    return ExitSuccess;
}

int RunTool(std::string_view program, const std::function<int()>& body) {
    try {
        return body();
    } catch (const UsageError& error) {
        std::cerr << program << ": " << error.what() << " (" << program << " --help)\n";
        return ExitUsage;
    }
}

} // namespace kelmo::base
