// The VELDAR.CFG reader on arbitrary bytes: it must end with the controls' values or EConfigError, and the
// values it accepts must be written and read back to themselves.

#include "config/ConfigError.h"
#include "config/ShellSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kelmo::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TShellSettings settings;
    try {
        settings = SettingsFromFile(ParseShellConfig(std::string(reinterpret_cast<const char*>(data), size)));
    } catch (const EConfigError&) {
        return 0;
    }
    const ShellConfigFile file = FileFromSettings(settings);
    TShellSettings again = SettingsFromFile(ParseShellConfig(FormatShellConfig(file.options, file.lines)));
    // Lines are cut to 255 characters on writing; compare what survives the cut.
    if (settings.historyPath.size() + 9 <= 255 && settings.loginServer.size() + 8 <= 255 &&
        settings.batchPath.size() + 6 <= 255 && settings.defaultDirectory.size() + 7 <= 255 &&
        settings.switcherDirectory.size() + 7 <= 255 && settings.historyPath != "1" && !(again == settings))
        std::abort();
    return 0;
}
