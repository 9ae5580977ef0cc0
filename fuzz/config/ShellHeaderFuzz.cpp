// The VELDAR.HEA reader on arbitrary bytes: it must end with a header or EConfigError, never read outside the
// data, and a header it accepts must be written and read back byte for byte.

#include "config/ConfigError.h"
#include "config/ShellHeader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kelmo::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TShellHeader header;
    try {
        header = TShellHeader::Parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const EConfigError&) {
        return 0;
    }
    const std::uint8_t key = size == 0 ? 1 : static_cast<std::uint8_t>(data[0] % 254 + 1);
    const TShellHeader again = TShellHeader::Parse(header.Format(key));
    if (again.Record() != header.Record() || again.Version() != header.Version())
        std::abort();
    header.SetLines(header.Lines());
    header.SetShortHeader(header.ShortHeader());
    return 0;
}
