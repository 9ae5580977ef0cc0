// The texts the server module sends that the terminal takes apart: station list entries, the station
// information, directory listing lines and file names. Input: one byte choosing the delimiters for a plain
// word extraction, then the text. Checks what every reader promises whatever the text.

#include "terminal/protocol/DirectoryListing.h"
#include "terminal/protocol/StationInfo.h"
#include "terminal/protocol/TextWords.h"
#include "terminal/protocol/TransferNames.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kelmo::terminal;

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

bool HasAnyOf(std::string_view text, std::string_view characters) {
    return text.find_first_of(characters) != std::string_view::npos;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string delimiters[] = {",", ":", " ", ", :"};
    const std::string& chosen = delimiters[data[0] % 4];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    for (int n = 1; n <= 8; ++n) {
        const std::string word = ExtractWord(n, text, chosen);
        Check(!HasAnyOf(word, chosen) && word.size() <= text.size());
    }
    (void)StationAddressFromEntry(text);
    const TStationInfo info = ParseStationInfo(text);
    Check(!HasAnyOf(info.user, ",") && !HasAnyOf(info.cpu, ","));

    const TListingLine line = ParseListingLine(text);
    if (line.kind == TListingLineKind::Row) {
        Check(!line.row.name.empty() && !HasAnyOf(line.row.name, " "));
        Check(text.find("<DIR>") == std::string_view::npos);
    }
    const std::string name = ExtractName(text);
    Check(name.size() <= 64 && !HasAnyOf(name, ":\\"));
    if (IsPlainFileName(text))
        Check(!HasAnyOf(text, "/\\:") && text != "." && text != "..");
    const std::string withBackslash = AddBackslash(text);
    Check(withBackslash.size() <= text.size() + 1);
    return 0;
}
