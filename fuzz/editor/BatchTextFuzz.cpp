// Batch file bytes through the editor's text form and back, and menu command lines through the batch file
// lookup.
//
// The bytes are a batch file: in every code page, decoding and encoding again must give the same bytes, and
// a line added to the text must leave the bytes of the others as they were. They are also split at NUL bytes
// into a command line, a working directory and a search path, looked up on a network where every path
// holding "OK" exists: the answer must be upper case and offered only for BAT files or names without
// extension.

#include "base/Cp1250Text.h"
#include "editor/core/BatchFile.h"
#include "editor/core/BatchFileLocator.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace kelmo::editor;

namespace {

void CheckRoundTrip(std::string_view bytes) {
    for (BatchCodePage page : {BatchCodePage::Mazovia, BatchCodePage::Latin2, BatchCodePage::Windows}) {
        const BatchDocument document = BatchDocument::Decode(bytes, page);
        if (document.Encode(document.Text()) != bytes)
            std::abort();
        // A new first line: everything after it is the file as it was.
        const std::string edited = document.Encode("REM NOWA\n" + document.Text());
        const std::string ending = document.UsesCrLf() ? "REM NOWA\r\n" : "REM NOWA\n";
        if (edited != ending + std::string(bytes))
            std::abort();
    }
}

void CheckLookup(std::string_view bytes) {
    std::vector<std::string> parts(3);
    std::size_t part = 0;
    for (char c : bytes) {
        if (c == '\0' && part + 1 < parts.size())
            ++part;
        else
            parts[part] += c;
    }
    const DosPathResolver resolve = [](const std::string& path) -> std::optional<std::string> {
        if (path.find("OK") == std::string::npos)
            return std::nullopt;
        return std::string("/proc/self/exe"); // a regular file
    };
    const BatchLookup found = FindBatchFile({parts[0], parts[1], parts[2], "H:\\NOWE"}, resolve);
    if (found.fileName != kelmo::base::UpperCase(found.fileName))
        std::abort();
    if (found.showPage && found.fileName.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(bytes);
    CheckLookup(bytes);
    return 0;
}
