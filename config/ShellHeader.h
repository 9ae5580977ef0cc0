#pragma once
// VELDAR.HEA, the DOS shell's screen header: a plain 17-byte file header ("TORBEKA0", one byte, the format
// version, the record's offset) and a 7686-byte record scrambled with a one-byte key. This program edits the
// six header lines and the short header; every other byte of the record belongs to the shell and is
// written back exactly as read.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelmo::config {

class TShellHeader {
public:
    static constexpr std::size_t FileHeaderSize = 17;
    static constexpr std::size_t RecordSize = 7686;
    static constexpr std::size_t LineCount = 6;
    static constexpr std::int32_t CurrentVersion = 2;
    // The longest header line and short header: one length byte and its characters.
    static constexpr std::size_t TextLimit = 255;

    // A version-2 header with no lines, the record otherwise zero (for tests and seeding).
    TShellHeader();

    // Parses a file's bytes; throws EConfigError (HeaderReadErrorText and the cause) when the signature is
    // wrong, the record's offset lies outside the file or the record is cut short.
    static TShellHeader Parse(std::string_view bytes);
    // The file's bytes with the record scrambled by key (1 to 254) and placed right after the file header.
    std::string Format(std::uint8_t key) const;

    std::int32_t Version() const;
    // The header lines as the memo shows them: the untrimmed lines, empty ones left out, in Windows 1250.
    std::vector<std::string> Lines() const;
    // The memo's lines (Windows 1250), at most six used; empty beyond the last one.
    void SetLines(const std::vector<std::string>& memoLines);
    std::string ShortHeader() const;
    void SetShortHeader(std::string_view text);

    // The unscrambled record (byte 0 is 0).
    const std::array<std::uint8_t, RecordSize>& Record() const { return record; }
    std::array<std::uint8_t, RecordSize>& Record() { return record; }
    const std::array<std::uint8_t, FileHeaderSize>& FileHeader() const { return fileHeader; }

private:
    std::string Text(std::size_t offset) const;
    void SetText(std::size_t offset, std::string_view text);

    std::array<std::uint8_t, FileHeaderSize> fileHeader{};
    std::array<std::uint8_t, RecordSize> record{};
};

// Reads a file by its host path; throws EConfigError: the path, HeaderReadErrorText and the cause.
TShellHeader ReadShellHeader(const std::string& path);
// Writes the header complete or not at all under path, with a random key; throws std::system_error.
void WriteShellHeader(const TShellHeader& header, const std::string& path);

// A scrambling key between 1 and 254.
std::uint8_t RandomHeaderKey();

} // namespace kelmo::config
