// The binary menu file reader on arbitrary bytes: it must end, and whatever it accepts must save and load again.

#include "menu/TMenuFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace kelmo::menu;

namespace {

// A file this system wrote must load, given the answers it was read with: a menu whose invalid id the user let
// through is saved with that id and asked about again.
void LoadOrFail(const std::string& bytes, const LoadOptions& load) {
    TEncStream stream = TEncStream::FromBytes(bytes, MenuRandomLimit, MenuPlainLimit);
    try {
        TMenuFile::Load(stream, load);
    } catch (const EMenuError&) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetMenuGlobals();
    SaveOptions save;
    save.rightsInFile = size % 2 == 0;
    // Each answer to the invalid-id question is taken by some inputs.
    const auto answer = static_cast<InvalidIdAnswer>(size % 3);
    LoadOptions load;
    load.invalidId = [answer](const std::string&) { return answer; };

    TEncStream input =
        TEncStream::FromBytes(std::string(reinterpret_cast<const char*>(data), size), MenuRandomLimit, MenuPlainLimit);
    std::unique_ptr<TMenuFile> file;
    try {
        file = TMenuFile::Load(input, load);
    } catch (const EMenuError&) {
        return 0;
    }
    if (!ScrambleEnabled)
        __builtin_trap();

    TEncStream output = TEncStream::InMemory(MenuRandomLimit, MenuPlainLimit);
    file->Save(output, save);
    LoadOrFail(output.Bytes(), load);
    return 0;
}
