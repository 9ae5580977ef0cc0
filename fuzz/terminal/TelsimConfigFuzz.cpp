// The simulator's settings file reader on arbitrary text: it must neither fail nor let a line break or a
// field separator into the values it returns.

#include "tools/telsim/TelsimConfig.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool OneLine(const std::string& value) {
    return value.find('\n') == std::string::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto config = kelmo::telsim::ParseTelsimConfig(text);
    Check(OneLine(config.download) && OneLine(config.upload) && OneLine(config.password));
    for (const auto& station : config.stations) {
        Check(station.network.find(',') == std::string::npos && station.node.find(',') == std::string::npos);
        Check(OneLine(station.network) && OneLine(station.node) && OneLine(station.description));
    }
    return 0;
}
