/*
 * Reads and writes VELDAR.HEA, a fixed file header followed by one record scrambled with a
 * one-byte key. Parse checks the size and signature, finds the record through the header's offset,
 * sizes it by the header's version, unscrambles it and fills in what older versions lack, while
 * Format writes the header with the record placed right after it and scrambled with a new key. The
 * record's texts are stored as a length byte and its characters at fixed offsets, and the header
 * lines are kept in a DOS code page and converted on the way in and out. ReadShellHeader and
 * WriteShellHeader add file access and put the path in front of errors.
 */
#include "config/ShellHeader.h"

#include "base/AtomicFile.h"
#include "base/CodePages.h"
#include "base/Trim.h"
#include "config/ConfigError.h"
#include "config/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace kelmo::config {

namespace {

constexpr std::string_view Signature = "TORBEKA0";
constexpr std::size_t VersionAt = 9;
constexpr std::size_t OffsetAt = 13;

constexpr std::size_t LineCountAt = 5;
constexpr std::size_t LineCountCopyAt = 6;
constexpr std::size_t TrimmedLinesAt = 8;
constexpr std::size_t LineFlagsAt = 1544;
constexpr std::size_t LinesAt = 1550;
constexpr std::size_t LineMarksAt = 3086;
constexpr std::size_t ShortHeaderAt = 5630;
constexpr std::size_t TextSize = 256;

// What older versions of the file hold, and what the current record adds to them.
constexpr std::size_t Version1Size = 6143;
constexpr std::size_t Version0Size = 5887;
constexpr std::size_t AddedFrom = 6143;
constexpr std::size_t AddedTo = 7678;
constexpr std::size_t LastByte = 7685;
constexpr std::array<std::uint8_t, 7> Version0Private = {0x06, 0x5C, 0x50, 0x52, 0x49, 0x56, 0x49}; // "\PRIVI"

// Little-endian: the bytes 01 02 00 00 give 0x0201, that is 513.
std::int32_t GetI32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return static_cast<std::int32_t>(value);
}

void PutI32(std::uint8_t* at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The shell reads its header lines in Mazovia.
const base::CodePageConversion& DosCodePages() {
    // Built once, on first use, and shared by every later conversion.
    static const base::CodePageConversion conversion;
    return conversion;
}

[[noreturn]] void Unreadable(const std::string& why) {
    throw EConfigError(std::string(HeaderReadErrorText) + ": " + why);
}

} // namespace

TShellHeader::TShellHeader() {
    // A new header carries the signature, the current version and a record offset just past the
    // file header.
    std::memcpy(fileHeader.data(), Signature.data(), Signature.size());
    PutI32(fileHeader.data() + VersionAt, CurrentVersion);
    PutI32(fileHeader.data() + OffsetAt, static_cast<std::int32_t>(FileHeaderSize));
}

TShellHeader TShellHeader::Parse(std::string_view bytes) {
    if (bytes.size() < FileHeaderSize)
        Unreadable("plik krótszy niż " + std::to_string(FileHeaderSize) + " bajtów nagłówka pliku");
    if (bytes.substr(0, Signature.size()) != Signature)
        Unreadable("brak sygnatury " + std::string(Signature));
    TShellHeader header;
    std::memcpy(header.fileHeader.data(), bytes.data(), FileHeaderSize);
    const std::int32_t offset = GetI32(header.fileHeader.data() + OffsetAt);
    const std::int32_t version = header.Version();
    // Version 2 takes the full record, version 1 its smaller size, and any other version is read
    // as version 0.
    const std::size_t size = version == 2 ? RecordSize : version == 1 ? Version1Size : Version0Size;
    // The offset is checked before the subtraction, so a negative or too large offset cannot wrap
    // the size check.
    if (offset < 0 || static_cast<std::size_t>(offset) > bytes.size() ||
        size > bytes.size() - static_cast<std::size_t>(offset))
        Unreadable("rekord nagłówka (" + std::to_string(size) + " bajtów od pozycji " + std::to_string(offset) +
                   ") wykracza poza plik");
    std::array<std::uint8_t, RecordSize>& record = header.record;
    record.fill(0);
    std::memcpy(record.data(), bytes.data() + offset, size);
    // The key covers only what the file held; what an older version lacks is added in the clear.
    const std::uint8_t key = record[0];
    for (std::size_t i = 0; i < size; ++i)
        record[i] ^= key;
    if (version != 2) {
        if (version != 1)
            std::copy(Version0Private.begin(), Version0Private.end(), record.begin() + Version0Size);
        std::fill(record.begin() + AddedFrom, record.begin() + AddedTo + 1, std::uint8_t{0});
        record[LastByte] = 0;
    }
    return header;
}

std::string TShellHeader::Format(std::uint8_t key) const {
    std::array<std::uint8_t, FileHeaderSize> head = fileHeader;
    // The record is always written right after the file header, whatever offset was read.
    PutI32(head.data() + OffsetAt, static_cast<std::int32_t>(FileHeaderSize));
    std::string bytes(reinterpret_cast<const char*>(head.data()), head.size());
    std::array<std::uint8_t, RecordSize> scrambled = record;
    // The first byte is set to 0 before scrambling, so it comes out as the key itself, which Parse
    // reads back as record[0].
    scrambled[0] = 0;
    for (std::uint8_t& b : scrambled)
        b ^= key;
    bytes.append(reinterpret_cast<const char*>(scrambled.data()), scrambled.size());
    return bytes;
}

std::int32_t TShellHeader::Version() const {
    return GetI32(fileHeader.data() + VersionAt);
}

std::string TShellHeader::Text(std::size_t offset) const {
    const std::size_t length = record[offset];
    // The length byte is trusted as it stands; the characters follow it.
    return std::string(reinterpret_cast<const char*>(record.data()) + offset + 1, length);
}

void TShellHeader::SetText(std::size_t offset, std::string_view text) {
    const std::size_t length = std::min<std::size_t>(text.size(), TextLimit);
    record[offset] = static_cast<std::uint8_t>(length);
    // Only the new length's bytes are written; bytes of a longer old text stay behind but are
    // never read, since Text reads only the length.
    std::memcpy(record.data() + offset + 1, text.data(), length);
}

std::vector<std::string> TShellHeader::Lines() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < LineCount; ++i) {
        std::string line = Text(LinesAt + TextSize * i);
        // Empty slots are skipped, so the list holds only lines with text and does not keep their
        // slot numbers.
        if (!line.empty())
            lines.push_back(DosCodePages().ToTarget(line));
    }
    return lines;
}

void TShellHeader::SetLines(const std::vector<std::string>& memoLines) {
    std::uint8_t used = 0;
    for (std::size_t i = 0; i < LineCount; ++i) {
        // Every slot is written; slots past the given lines are cleared to empty text.
        const std::string line = DosCodePages().ToSource(i < memoLines.size() ? memoLines[i] : std::string());
        const std::string trimmed(base::TrimControls(line));
        SetText(TrimmedLinesAt + TextSize * i, trimmed);
        SetText(LinesAt + TextSize * i, line);
        // Each slot gets its flag set to 1 and its mark set to 0, whatever they held before.
        record[LineFlagsAt + i] = 1;
        record[LineMarksAt + i] = 0;
        // Only lines that still hold something after trimming controls count as used.
        if (!trimmed.empty())
            ++used;
    }
    // The count of used lines is written to both of its places.
    record[LineCountAt] = used;
    record[LineCountCopyAt] = used;
}

std::string TShellHeader::ShortHeader() const {
    return Text(ShortHeaderAt);
}

void TShellHeader::SetShortHeader(std::string_view text) {
    SetText(ShortHeaderAt, text);
}

TShellHeader ReadShellHeader(const std::string& path) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EFileUnreadable& e) {
        // The file's own message is dropped: the error carries the path, the header read text and
        // only the cause.
        throw EConfigError(path + ": " + HeaderReadErrorText + ": " + e.cause);
    }
    try {
        return TShellHeader::Parse(bytes);
    } catch (const EConfigError& e) {
        throw EConfigError(path + ": " + e.what());
    }
}

void WriteShellHeader(const TShellHeader& header, const std::string& path) {
    // A new key is drawn for each write, so the same header gives different bytes each time.
    base::WriteFileAtomically(path, header.Format(RandomHeaderKey()));
}

std::uint8_t RandomHeaderKey() {
    // Seeded once from std::random_device; later calls continue the same sequence.
    static std::mt19937 generator{std::random_device{}()};
    // Keys range from 1 to 254.
    std::uniform_int_distribution<int> keys(1, 254);
    return static_cast<std::uint8_t>(keys(generator));
}

} // namespace kelmo::config
