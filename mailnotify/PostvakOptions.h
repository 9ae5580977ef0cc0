#pragma once
// The notifier's command line. A parameter matches an option when its upper-cased text (trimmed, for the
// options with a value) begins with the option; the value is the rest of that text, case kept. The first
// matching parameter counts.

#include <optional>
#include <string>
#include <vector>

namespace kelmo::mailnotify {

inline constexpr int DefaultCheckSeconds = 60;
// The longest interval a timer of milliseconds in a signed 32-bit number can hold.
inline constexpr int MaxCheckSeconds = 2147483;

struct PostvakOptions {
    std::optional<std::string> MailProgram; // "/M:"
    int CheckSeconds = DefaultCheckSeconds; // "/T:"
    std::optional<std::string> Server;      // "/S:"
    std::optional<std::string> SoundFile;   // "/W:"
    bool NoSound = false;                   // "/W-"
    bool Quiet = false;                     // "/N-"
    bool CheckOnce = false;                 // "/C"
};

// The value of the first parameter matching a value option ("/M:"), or none.
std::optional<std::string> OptionValue(const std::vector<std::string>& params, const std::string& option);
// Whether a parameter matches a switch ("/C").
bool HasOption(const std::vector<std::string>& params, const std::string& option);
// A whole number of seconds from 1 to MaxCheckSeconds, else the 60-second default.
int CheckSecondsFrom(const std::optional<std::string>& value);

PostvakOptions ParsePostvakOptions(const std::vector<std::string>& params);

} // namespace kelmo::mailnotify
