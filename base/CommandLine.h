#pragma once
// What every program and tool of the suite does with its command line before anything else, and the
// tools' contract for a usage error: "--help" and "--version" answer on standard output with exit code 0,
// without a display; a usage error prints one line on standard error and exits with 2.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelmo::base {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitUsage = 2;

// The suite's version, from the build.
std::string_view SuiteVersion();

// A command line the program does not understand; the text says what is wrong (one line, UTF-8).
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// When an argument, wherever it stands, is "--help" (or "-h") or "--version", prints the help text or
// "<program> <version>" (for the first of them) on standard output and answers 0; otherwise nullopt. For the
// windowed programs, whose other arguments are server names and options of their own.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                                       std::string_view help);

// When the first argument is "--version", prints "<program> <version>" and answers 0; otherwise nullopt. For
// tools that answer "--help" themselves (per command).
std::optional<int> AnswerVersion(int argc, const char* const* argv, std::string_view program);

// Runs a tool's body. A UsageError becomes "<program>: <text> (<program> --help)" on one line of standard
// error and exit code 2; the body's own answer is returned otherwise.
int RunTool(std::string_view program, const std::function<int()>& body);

} // namespace kelmo::base
