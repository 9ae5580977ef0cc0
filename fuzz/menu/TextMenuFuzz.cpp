// Text menus come from users' editors: the parser must end on any bytes, and what it reads without error
// must write back to text that reads again without error and writes the same text.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "menu/TMenuFile.h"
#include "menu/TextMenuReader.h"
#include "menu/TextMenuWriter.h"

using namespace kelmo::menu;

namespace {

struct ParseResult {
    std::unique_ptr<TMenuFile> File;
    int Errors = 0;
};

ParseResult Parse(const std::string& text, bool ignore) {
    ParseResult result;
    result.File = TMenuFile::CreateEmpty();
    try {
        ReadTextMenu(*result.File, std::make_unique<std::istringstream>(text), [&](const SyntaxErrorReport&) {
            ++result.Errors;
            return ignore ? SyntaxErrorAnswer::Ignore : SyntaxErrorAnswer::Cancel;
        });
    } catch (const ESyntaxError&) {
        result.File.reset();
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool ignore = (data[0] & 1) != 0;
    const int codePage = 1 + (data[0] >> 1) % 4;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const ParseResult first = Parse(text, ignore);
    if (!first.File || first.Errors != 0) {
        return 0;
    }
    const std::string written = TextMenuText(*first.File, codePage);
    const ParseResult second = Parse(written, false);
    if (!second.File || second.Errors != 0 || TextMenuText(*second.File, codePage) != written) {
        __builtin_trap();
    }
    return 0;
}
