#pragma once
// telark's command line, read before anything needs a display: at most one server address, "--help" and
// "--version" wherever they stand, and the options Qt takes for itself (-platform, -style, ...). Anything else
// that looks like an option is a usage error, never an address.

#include <optional>
#include <string>
#include <vector>

namespace kelmo::terminal {

struct TTelarkCommandLine {
    enum class TRequest { Run, Help, Version };
    TRequest request = TRequest::Run;
    std::optional<std::string> host;
};

// arguments without the program name. Throws base::UsageError for an option it does not know, an option of Qt's
// without its value, or more than one address.
TTelarkCommandLine ParseTelarkCommandLine(const std::vector<std::string>& arguments);

} // namespace kelmo::terminal
