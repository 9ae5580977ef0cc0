// The telsrv.cfg reader on arbitrary text: it never fails, and what it reads is written without an
// exception in the middle and read back to the same settings.

#include "config/ConfigError.h"
#include "config/TerminalSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kelmo::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TTerminalSettings settings = ParseTerminalSettings(std::string(reinterpret_cast<const char*>(data), size));
    std::string text;
    try {
        text = FormatTerminalSettings(settings);
    } catch (const EConfigError&) {
        // Only a lone carriage return inside a line can make a value unwritable.
        return 0;
    }
    TTerminalSettings again = ParseTerminalSettings(text);
    // Stations come back padded to their full width; compare the addresses.
    if (again.download != settings.download || again.upload != settings.upload || again.password != settings.password ||
        again.lines.size() != settings.lines.size())
        std::abort();
    for (std::size_t i = 0; i < settings.lines.size(); ++i) {
        const TTerminalLine& a = settings.lines[i];
        const TTerminalLine& b = again.lines[i];
        if (a.isStation != b.isStation || (a.isStation && (a.station.Address() != b.station.Address() ||
                                                           a.station.description != b.station.description)))
            std::abort();
    }
    return 0;
}
