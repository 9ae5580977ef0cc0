/*
 * Parses telark's arguments in two passes. The first pass looks for --help or --version anywhere
 * and returns at the first one found, ignoring everything else. The second pass walks the
 * arguments in order: it skips Qt's own flags and options, takes one address, and throws
 * base::UsageError on anything else. After "--" every argument is taken as an address, even one
 * that starts with a dash.
 */
#include "terminal/telark/TelarkCommandLine.h"

#include "base/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kelmo::terminal {

namespace {
// The options QApplication takes out of the command line itself, with one dash or two.
constexpr std::array<std::string_view, 16> QtOptionsWithValue = {"platform",
                                                                 "platformpluginpath",
                                                                 "platformtheme",
                                                                 "plugin",
                                                                 "qwindowgeometry",
                                                                 "qwindowicon",
                                                                 "qwindowtitle",
                                                                 "session",
                                                                 "display",
                                                                 "geometry",
                                                                 "name",
                                                                 "title",
                                                                 "visual",
                                                                 "style",
                                                                 "stylesheet",
                                                                 "qmljsdebugger"};
// Qt flags without a value, matched only by whole name, so "-sync=1" is reported as an unknown
// option.
constexpr std::array<std::string_view, 6> QtFlags = {"reverse", "widgetcount", "nograb",
                                                     "dograb",  "sync",        "testability"};

template <std::size_t N> bool OneOf(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Strips "--" or "-", so "-style" and "--style" give the same name. The caller passes only
// arguments of two or more characters that start with a dash.
std::string_view OptionName(std::string_view argument) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument;
}
} // namespace

TTelarkCommandLine ParseTelarkCommandLine(const std::vector<std::string>& arguments) {
    TTelarkCommandLine line;
    for (const std::string& argument : arguments) {
        // This pass also reaches past "--". For example "myhost --version" gives Version with no
        // host recorded.
        if (argument == "--help" || argument == "-h") {
            line.request = TTelarkCommandLine::TRequest::Help;
            return line;
        }
        if (argument == "--version") {
            line.request = TTelarkCommandLine::TRequest::Version;
            return line;
        }
    }
    bool onlyAddresses = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "--" is a marker; a later one is taken as an address.
        if (!onlyAddresses && argument == "--") {
            onlyAddresses = true;
            continue;
        }
        // A lone "-" is not an option, so it becomes the address.
        if (!onlyAddresses && argument.size() > 1 && argument[0] == '-') {
            const std::string_view name = OptionName(argument);
            // "--style=fusion" gives the name "style=fusion" with equals at 5, so the lookup below
            // uses "style".
            const std::size_t equals = name.find('=');
            if (OneOf(QtFlags, name))
                continue;
            if (OneOf(QtOptionsWithValue, name.substr(0, equals))) {
                // Without "=", the value is the next argument and i steps past it: "-style fusion
                // myhost" leaves the host "myhost". If the option is the last argument, it is a
                // usage error.
                if (equals == std::string_view::npos && ++i == arguments.size())
                    throw base::UsageError(argument + " needs a value");
                continue;
            }
            throw base::UsageError("unknown option " + argument);
        }
        // A second address is an error that names both addresses.
        if (line.host)
            throw base::UsageError("give one server address, not " + *line.host + " and " + argument);
        line.host = argument;
    }
    // With no address given, host stays empty.
    return line;
}

} // namespace kelmo::terminal
