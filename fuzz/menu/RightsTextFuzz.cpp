// The text rights file reader on arbitrary text.

#include "menu/TMenuFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace kelmo::menu;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetMenuGlobals();
    auto file = TMenuFile::CreateEmpty();
    ReadRightsTextContent(*file, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
