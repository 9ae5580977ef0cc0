/*
 * Converts between the bytes of DOS batch files and the UTF-8 text the editor shows, and writes
 * files back. Each code page has a 128-entry decode table giving the character of every byte from
 * 0x80 up, plus a reverse map built from it for encoding; bytes below 0x80 pass through both ways.
 * BatchDocument::Decode keeps each line's bytes, ending and decoded text, and Encode matches
 * edited lines against them so untouched lines reuse their bytes. SaveBatchFile has the NetWare
 * client check the file, and its backup when the file exists, before writing atomically.
 */
#include "editor/core/BatchFile.h"

#include "base/AtomicFile.h"
#include "base/BackupCopy.h"
#include "base/CodePages.h"
#include "base/FileBytes.h"
#include "base/PolishLetters.h"
#include "base/Utf8Text.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"

#include <array>
#include <map>
#include <optional>
#include <unordered_map>

namespace kelmo::editor {

namespace {

using Table = std::array<char32_t, 128>;

// IBM code page 437, the ground of Mazovia.
constexpr Table Cp437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// IBM code page 852 (Latin 2).
constexpr Table Cp852 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7, 0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE,
    0x0179, 0x00C4, 0x0106, 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A, 0x015B, 0x00D6,
    0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D,
    0x017E, 0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x011A, 0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE, 0x011B, 0x2518, 0x250C,
    0x2588, 0x2584, 0x0162, 0x016E, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4, 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// The 18 letters in the order of base::PolishLetters.
constexpr std::array<char32_t, base::PolishLetterCount> PolishUnicode = {
    0x0105, 0x0107, 0x0119, 0x0142, 0x0144, 0x00F3, 0x015B, 0x017C, 0x017A,
    0x0104, 0x0106, 0x0118, 0x0141, 0x0143, 0x00D3, 0x015A, 0x017B, 0x0179,
};

// Standard UTF-8: one byte below 0x80, otherwise two, three or four bytes carrying 6 bits each;
// e.g. U+0105 gives 0xC4 0x85 (0x105 >> 6 = 4, 0x105 & 0x3F = 5).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next character of UTF-8 text; malformed bytes stand for U+FFFD, which no code page holds.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
    // Needs i < text.size(); advances i past the sequence. The lead's high one bits give the
    // continuation count, and 0x3F >> extra keeps its payload (0x1F, 0x0F or 0x07); on a short or
    // broken sequence i stops at the bad byte, so the next call starts there.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0)
        return 0xFFFD;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

// Each byte's character comes from base::Cp1250ToUtf8, taking the first code point of its one-byte
// result, so this page follows that converter.
Table WindowsTable() {
    Table table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const std::string utf8 = base::Cp1250ToUtf8(std::string(1, static_cast<char>(0x80 + b)));
        std::size_t i = 0;
        table[b] = NextUtf8(utf8, i);
    }
    return table;
}

// Cp437 with the 18 Polish letters placed at the bytes base::PolishLetterCode gives for Mazovia;
// those codes must be 0x80 or above to index the table.
Table MazoviaTable() {
    Table table = Cp437;
    for (std::size_t letter = 0; letter < base::PolishLetterCount; ++letter)
        table[base::PolishLetterCode(letter, base::cpMazovia) - 0x80] = PolishUnicode[letter];
    return table;
}

// decode maps byte - 0x80 to a character; encode is its reverse, character to byte.
struct PageTables {
    Table decode;
    std::unordered_map<char32_t, char> encode;
};

const PageTables& Page(BatchCodePage page) {
    // Built once, on first use; C++ initialises a function-local static exactly once, even across
    // threads. The array order must match BatchCodePage's values, since the page indexes it.
    static const std::array<PageTables, BatchCodePageCount> pages = [] {
        std::array<PageTables, BatchCodePageCount> made{};
        made[0].decode = MazoviaTable();
        made[1].decode = Cp852;
        made[2].decode = WindowsTable();
        // emplace keeps the first entry, so if two bytes decode to the same character, encoding
        // picks the lower byte.
        for (PageTables& tables : made)
            for (std::size_t b = 0; b < tables.decode.size(); ++b)
                tables.encode.emplace(tables.decode[b], static_cast<char>(0x80 + b));
        return made;
    }();
    return pages[static_cast<std::size_t>(page)];
}

// Every page shares the ASCII half, so a character below 0x80 is its own byte; any other needs an
// entry in the page's encode map.
std::optional<char> EncodeCharacter(char32_t c, const PageTables& page) {
    if (c < 0x80)
        return static_cast<char>(c);
    const auto found = page.encode.find(c);
    if (found == page.encode.end())
        return std::nullopt;
    return found->second;
}

// line only numbers the exception; encoding stops at the first character the page lacks.
std::string EncodeLine(std::string_view utf8, BatchCodePage page, std::size_t line) {
    const PageTables& table = Page(page);
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        const std::optional<char> byte = EncodeCharacter(c, table);
        if (!byte)
            throw UnencodableCharacter(c, line);
        bytes += *byte;
    }
    return bytes;
}

// The text's lines and whether each is followed by a line end.
std::vector<std::pair<std::string_view, bool>> SplitLines(std::string_view text) {
    std::vector<std::pair<std::string_view, bool>> lines;
    std::size_t start = 0;
    // An empty text gives no lines, and a text ending in '\n' gives no empty last line: "a\nb\n"
    // yields (a, true), (b, true).
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start), false);
            break;
        }
        lines.emplace_back(text.substr(start, end - start), true);
        start = end + 1;
    }
    return lines;
}

} // namespace

const char* BatchCodePageName(BatchCodePage page) {
    // Indexed by the enum's value, so the names follow its order.
    static constexpr const char* names[] = {"Mazovia", "Latin2", "Windows"};
    return names[static_cast<std::size_t>(page)];
}

BatchCodePage BatchCodePageOfItem(std::uint8_t itemCodePage) {
    switch (itemCodePage) {
    case base::cpLatin2:
        return BatchCodePage::Latin2;
    case base::cpWindows1250:
        return BatchCodePage::Windows;
    // Every other item code page, including unknown values, reads as Mazovia.
    default:
        return BatchCodePage::Mazovia;
    }
}

UnencodableCharacter::UnencodableCharacter(char32_t c, std::size_t lineNumber)
    : std::runtime_error("character not in the code page"), character(c), line(lineNumber) {}

std::string DecodeDosText(std::string_view bytes, BatchCodePage page) {
    const PageTables& table = Page(page);
    std::string text;
    // A capacity guess for bytes that grow to two or three UTF-8 bytes.
    text.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        AppendUtf8(text, b < 0x80 ? char32_t{b} : table.decode[b - 0x80]);
    }
    return text;
}

std::string EncodeDosText(std::string_view utf8, BatchCodePage page) {
    return EncodeLine(utf8, page, 1);
}

std::optional<char32_t> FirstUnencodable(std::string_view utf8, BatchCodePage page) {
    const PageTables& table = Page(page);
    // Walks like EncodeLine but returns the character instead of throwing.
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextUtf8(utf8, i);
        if (!EncodeCharacter(c, table))
            return c;
    }
    return std::nullopt;
}

BatchDocument BatchDocument::Decode(std::string_view bytes, BatchCodePage codePage) {
    BatchDocument document;
    document.page = codePage;
    std::size_t lineFeeds = 0;
    std::size_t crlfs = 0;
    std::size_t start = 0;
    // A '\n' ends each line and a '\r' just before it joins the ending; bytes after the last '\n'
    // form a final line with no ending, so a file ending in '\n' adds no empty line, matching
    // SplitLines.
    while (start < bytes.size()) {
        const std::size_t feed = bytes.find('\n', start);
        Line line;
        if (feed == std::string_view::npos) {
            line.body = bytes.substr(start);
            start = bytes.size();
        } else {
            ++lineFeeds;
            const bool cr = feed > start && bytes[feed - 1] == '\r';
            crlfs += cr ? 1 : 0;
            line.body = bytes.substr(start, feed - start - (cr ? 1 : 0));
            line.ending = cr ? "\r\n" : "\n";
            start = feed + 1;
        }
        // Text() joins the shown lines with '\n' only where the file had an ending, which is the
        // form Encode gets back.
        line.shown = DecodeDosText(line.body, codePage);
        document.text += line.shown;
        if (!line.ending.empty())
            document.text += '\n';
        document.lines.push_back(std::move(line));
    }
    // A file that mixes both ends its new lines with CR LF: DOS reads either.
    document.crlf = lineFeeds == 0 || crlfs > 0;
    // E.g. lines ending LF, CR LF, LF give crlf true; a file with no line feed at all also counts
    // as CR LF.
    return document;
}

std::string BatchDocument::Encode(std::string_view utf8Text) const {
    const std::vector<std::pair<std::string_view, bool>> edited = SplitLines(utf8Text);
    // Which line as read each edited line is. The lines the edit left alone at the end and at the start are
    // taken first, so that a line added beside an equal one is the new one and the old one keeps its bytes.
    std::vector<const Line*> original(edited.size(), nullptr);
    // With A, B, C read and A, X, B, C edited, the tail loop pairs C and B, the head loop pairs A
    // (0 + 2 < 3), and X is left to be encoded.
    std::size_t tail = 0;
    while (tail < edited.size() && tail < lines.size() &&
           edited[edited.size() - 1 - tail].first == lines[lines.size() - 1 - tail].shown) {
        original[edited.size() - 1 - tail] = &lines[lines.size() - 1 - tail];
        ++tail;
    }
    std::size_t head = 0;
    // head + tail stays below both sizes, so a line the tail took is never taken again by the
    // head.
    while (head + tail < edited.size() && head + tail < lines.size() && edited[head].first == lines[head].shown) {
        original[head] = &lines[head];
        ++head;
    }
    // Between them, lines as read by their text, in file order: a moved line still finds its own bytes.
    std::map<std::string_view, std::vector<std::size_t>> unused;
    // Walks the middle backward, so each text's indices are descending and back() yields the
    // earliest unused line.
    for (std::size_t i = lines.size() - tail; i-- > head;)
        unused[lines[i].shown].push_back(i);
    for (std::size_t i = head; i + tail < edited.size(); ++i) {
        // An edited middle line with no unused equal line stays unmatched and is encoded.
        if (auto found = unused.find(edited[i].first); found != unused.end() && !found->second.empty()) {
            original[i] = &lines[found->second.back()];
            found->second.pop_back();
        }
    }
    const std::string newEnding = crlf ? "\r\n" : "\n";
    std::string bytes;
    bytes.reserve(utf8Text.size() + utf8Text.size() / 8);
    for (std::size_t i = 0; i < edited.size(); ++i) {
        const auto& [shown, ended] = edited[i];
        const Line* kept = original[i];
        // Kept lines are copied byte for byte; others are encoded, numbered from 1 for the
        // exception.
        bytes += kept ? kept->body : EncodeLine(shown, page, i + 1);
        // A kept line that had no ending, such as the old last line now followed by more text,
        // gets the file's new-line style.
        if (ended)
            bytes += kept && !kept->ending.empty() ? kept->ending : newEnding;
    }
    return bytes;
}

BatchDocument BatchDocument::Reinterpret(std::string_view utf8Text, BatchCodePage other) const {
    const PageTables& from = Page(page);
    const PageTables& to = Page(other);
    std::string shown;
    // A character the old page stores at a byte from 0x80 becomes the character the new page gives
    // that byte; ASCII and characters the old page lacks are copied unchanged.
    for (std::size_t i = 0; i < utf8Text.size();) {
        const char32_t c = NextUtf8(utf8Text, i);
        const std::optional<char> byte = EncodeCharacter(c, from);
        const auto b = byte ? static_cast<unsigned char>(*byte) : 0;
        AppendUtf8(shown, !byte || b < 0x80 ? c : to.decode[b - 0x80]);
    }
    // The lines as read keep their bytes; only what they show changes.
    BatchDocument document = *this;
    // Re-decoding the kept lines in the new page lets Encode match the reinterpreted text against
    // them, so their bytes survive the switch.
    document.page = other;
    for (Line& line : document.lines)
        line.shown = DecodeDosText(line.body, other);
    document.text = std::move(shown);
    return document;
}

std::string ReadBatchFile(const std::filesystem::path& hostPath) {
    // Passes MaxBatchFileBytes to base::ReadFileBytes as the size cap.
    return base::ReadFileBytes(hostPath, MaxBatchFileBytes);
}

// The message is the client's text for the completion code; the code is kept for callers.
BatchWriteRefused::BatchWriteRefused(std::int32_t completionCode)
    : std::runtime_error(netware::NetWareErrorText(completionCode)), code(completionCode) {}

namespace {

// The host file of a DOS path, checked by the client for writing.
netware::WritableHostPath WritablePath(const std::string& dosPath) {
    std::optional<netware::WritableHostPath> host;
    // A nonzero code is a refusal; otherwise host is dereferenced as set by the call.
    if (const netware::NWCCode code = netware::Client().localPathForWriting(dosPath, host))
        throw BatchWriteRefused(code);
    return *host;
}

} // namespace

void SaveBatchFile(const std::string& dosPath, std::string_view bytes) {
    // Both checks run before anything is written, so a refusal leaves the file and its backup
    // untouched.
    const netware::WritableHostPath target = WritablePath(dosPath);
    // The backup is a file of its own on the server: the station must be allowed to write it too.
    std::error_code error;
    // This overload does not throw; when existence cannot be determined it returns false and the
    // backup check is skipped.
    if (std::filesystem::exists(target.str(), error))
        WritablePath(base::BackupFileName(dosPath));
    // The bytes go in full to the atomic file before CommitKeepingBackup commits it.
    base::AtomicFile file(target.str());
    file.Write(bytes);
    base::CommitKeepingBackup(file);
}

} // namespace kelmo::editor
