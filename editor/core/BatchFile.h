#pragma once
// The bytes of a DOS batch file and the text the editor shows. The file is read in a DOS code page
// (Mazovia or Latin 2, or Windows 1250), each byte standing for one character; lines that the user did not
// touch are written back with their bytes and line ends exactly as read, so a file opened and saved
// without an edit is byte-identical. A character the code page cannot hold is refused, never replaced.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::editor {

// The code pages of the batch page's box, in its order: "Mazovia", "Latin2", "Windows".
enum class BatchCodePage { Mazovia = 0, Latin2 = 1, Windows = 2 };
inline constexpr int BatchCodePageCount = 3;
const char* BatchCodePageName(BatchCodePage page);
// The page a batch file of an item is read in: the item's code page (255 and the others: Mazovia).
BatchCodePage BatchCodePageOfItem(std::uint8_t itemCodePage);

// A character of the text that the code page has no byte for.
class UnencodableCharacter : public std::runtime_error {
public:
    UnencodableCharacter(char32_t character, std::size_t line);
    char32_t Character() const { return character; }
    // Counted from 1.
    std::size_t Line() const { return line; }

private:
    char32_t character;
    std::size_t line;
};

// The characters of a byte string in a code page, as UTF-8; every byte maps to a character of its own.
std::string DecodeDosText(std::string_view bytes, BatchCodePage page);
// The bytes of UTF-8 text in a code page; throws UnencodableCharacter (line 1 for a single line).
std::string EncodeDosText(std::string_view utf8, BatchCodePage page);
// The first character of UTF-8 text that the code page cannot hold; nothing when it holds them all.
std::optional<char32_t> FirstUnencodable(std::string_view utf8, BatchCodePage page);

// A batch file as read: its lines' bytes and line ends, and the text the editor shows.
class BatchDocument {
public:
    BatchDocument() = default;
    static BatchDocument Decode(std::string_view bytes, BatchCodePage page);

    BatchCodePage CodePage() const { return page; }
    // UTF-8, lines ended by '\n' (the last one only when the file ends with a line end).
    const std::string& Text() const { return text; }
    // New lines end with CR LF unless the file ended every line with a bare line feed.
    bool UsesCrLf() const { return crlf; }

    // The bytes of an edited text: a line equal to a line as read keeps that line's bytes and line end;
    // any other line is encoded in the document's code page and ended as the file's lines are. Throws
    // UnencodableCharacter.
    std::string Encode(std::string_view utf8Text) const;
    // The same text in another code page: the bytes stay, their characters change (a character the old
    // page cannot hold is kept as it is).
    BatchDocument Reinterpret(std::string_view utf8Text, BatchCodePage other) const;

private:
    struct Line {
        std::string body;   // bytes without the line end
        std::string ending; // "\r\n", "\n" or "" for a last line without one
        std::string shown;  // the body's text, UTF-8
    };
    BatchCodePage page = BatchCodePage::Mazovia;
    std::vector<Line> lines;
    std::string text;
    bool crlf = true;
};

// The editor's text holds at most 32767 characters a line; no batch file worth editing comes near this.
inline constexpr std::size_t MaxBatchFileBytes = 16 * 1024 * 1024;

// Reads a whole regular file; throws std::system_error.
std::string ReadBatchFile(const std::filesystem::path& hostPath);

// The NetWare client does not let the station write the file (or the path maps to no drive).
class BatchWriteRefused : public std::runtime_error {
public:
    explicit BatchWriteRefused(std::int32_t completionCode);
    std::int32_t Code() const { return code; }

private:
    std::int32_t code;
};

// Writes a batch file named by its DOS path ("F:\PUBLIC\START.BAT"): the host file is the one the client's
// write-checked lookup answers, never one found for reading. Keeps the previous version as "<name>.BAK", then
// writes the file complete or not at all. Throws BatchWriteRefused when the client refuses (nothing is
// written), std::system_error when the file or its backup cannot be written (the file is then unchanged).
void SaveBatchFile(const std::string& dosPath, std::string_view bytes);

} // namespace kelmo::editor
