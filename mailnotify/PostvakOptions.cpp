#include "mailnotify/PostvakOptions.h"

#include "base/Trim.h"
#include <charconv>

namespace kelmo::mailnotify {

namespace {

bool StartsWithUpper(const std::string& text, const std::string& option) {
    if (text.size() < option.size())
        return false;
    for (std::size_t i = 0; i < option.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != option[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> OptionValue(const std::vector<std::string>& params, const std::string& option) {
    for (const auto& param : params) {
        const std::string text(base::TrimControls(param));
        if (StartsWithUpper(text, option))
            return text.substr(option.size());
    }
    return std::nullopt;
}

bool HasOption(const std::vector<std::string>& params, const std::string& option) {
    for (const auto& param : params)
        if (StartsWithUpper(param, option))
            return true;
    return false;
}

int CheckSecondsFrom(const std::optional<std::string>& value) {
    if (!value)
        return DefaultCheckSeconds;
    const std::string text(base::TrimControls(*value));
    long long seconds = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, seconds);
    if (error != std::errc() || stop != end || begin == end || seconds < 1 || seconds > MaxCheckSeconds)
        return DefaultCheckSeconds;
    return static_cast<int>(seconds);
}

PostvakOptions ParsePostvakOptions(const std::vector<std::string>& params) {
    PostvakOptions options;
    options.MailProgram = OptionValue(params, "/M:");
    options.CheckSeconds = CheckSecondsFrom(OptionValue(params, "/T:"));
    options.Server = OptionValue(params, "/S:");
    options.SoundFile = OptionValue(params, "/W:");
    options.NoSound = HasOption(params, "/W-");
    options.Quiet = HasOption(params, "/N-");
    options.CheckOnce = HasOption(params, "/C");
    return options;
}

} // namespace kelmo::mailnotify
