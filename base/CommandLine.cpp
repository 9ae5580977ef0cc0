#include "base/CommandLine.h"

#include <iostream>

namespace kelmo::base {

std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view help) {
    if (argc < 2 || argv[1] == nullptr)
        return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        std::cout << help;
        if (!help.empty() && help.back() != '\n')
            std::cout << '\n';
        std::cout.flush();
        return ExitSuccess;
    }
    return AnswerVersion(argc, argv, program);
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
