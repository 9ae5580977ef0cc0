#pragma once
// The file stream of the menu file and the user database: every single read or write call of a
// middling size is combined with a fixed key table, starting at a random place that is stored right
// behind the data. Scrambling is a property of each call, so a reader must repeat exactly the call sizes
// of the writer.

#include "menu/MenuFileLimits.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace kelmo::menu {

// One switch for every stream of the process (initially true). The menu file reader and writer turn it
// off for the header and set it from the header's mode; they always set it back to true.
extern bool ScrambleEnabled;

// Sets ScrambleEnabled back to true on every exit path.
class ScrambleRestorer {
public:
    ScrambleRestorer() = default;
    ~ScrambleRestorer() { ScrambleEnabled = true; }
    ScrambleRestorer(const ScrambleRestorer&) = delete;
    ScrambleRestorer& operator=(const ScrambleRestorer&) = delete;
};

// Reseeds the generator of random start values (it is seeded from the clock at start); for
// reproducible output in tests and seed corpora.
void SeedScrambleRandom(std::uint32_t seed);

// Calls of this size or more are never scrambled.
inline constexpr std::size_t ScrambleMaxCount = 1024;
// Size of the key table; start values are 0 to KeyTableSize - 1.
inline constexpr int KeyTableSize = 100;

// Limits of the two formats that use the stream.
inline constexpr std::uint8_t MenuPlainLimit = 4;
inline constexpr std::uint8_t MenuRandomLimit = 0;
inline constexpr std::uint8_t BinderyPlainLimit = 0;
inline constexpr std::uint8_t BinderyRandomLimit = 20;

// The largest file a read stream takes, unless told a smaller limit.
inline constexpr std::size_t MaxStreamFileBytes = std::max(MaxMenuFileBytes, MaxBinderyFileBytes);

class TEncStream {
public:
    enum class OpenMode { Read, Create };

    // Opens the named file for reading, or creates (truncates) it for writing. A file that cannot be
    // opened throws std::system_error. Written data reaches the file by Flush() or Close().
    // Reading takes the whole file at once, and only a regular file of at most maxBytes: anything else
    // throws std::system_error (base::FileReadError) naming the file, without blocking on a FIFO.
    TEncStream(const std::string& fileName, std::uint8_t randomLimit, std::uint8_t plainLimit, OpenMode mode,
               std::size_t maxBytes = MaxStreamFileBytes);
    // A read stream over bytes in memory (parsers of outside bytes, fuzzing).
    static TEncStream FromBytes(std::string bytes, std::uint8_t randomLimit, std::uint8_t plainLimit);
    // A write stream that only collects the bytes (see Bytes()).
    static TEncStream InMemory(std::uint8_t randomLimit, std::uint8_t plainLimit);

    TEncStream(TEncStream&& other) noexcept;
    TEncStream& operator=(TEncStream&& other) noexcept;
    TEncStream(const TEncStream&) = delete;
    TEncStream& operator=(const TEncStream&) = delete;
    ~TEncStream(); // closes without reporting errors; call Close() to see them

    std::uint8_t PlainLimit = 0;
    std::uint8_t RandomLimit = 0;

    // Returns the number of data bytes written (the start byte is not counted).
    std::size_t Write(const void* buffer, std::size_t count);
    // Returns the number of data bytes read; fewer than count at the end of the file, never an error.
    std::size_t Read(void* buffer, std::size_t count);

    // Makes room for this many bytes in a write stream, so that a stream of about the size of the last one
    // is written without growing its buffer.
    void Reserve(std::size_t bytes) { data.reserve(bytes); }

    // Bytes of the file, start bytes included.
    std::int64_t Position() const { return position; }
    std::int64_t Size() const { return static_cast<std::int64_t>(length); }
    // Positions outside 0 to Size() are clamped.
    void Seek(std::int64_t newPosition);

    // True once any read delivered fewer bytes than asked for: the file was cut short.
    bool Truncated() const { return truncated; }
    void ResetTruncated() { truncated = false; }

    // One length byte call, then one call of that many characters; at most 255 characters are stored.
    std::string ReadStr();
    void WriteStr(std::string_view s);
    // As ReadStr/WriteStr, with the Polish letters converted (ToTarget on reading, ToSource on writing);
    // writing first drops trailing characters of code 20h or lower.
    std::string ReadStrConv();
    // ReadStrConv into a string the caller holds, without a string in between.
    void ReadStrConvInto(std::string& s) { ReadStrInto(s, true); }
    void WriteStrConv(std::string_view s);

    // Little-endian numbers, each one call of its size.
    std::uint8_t ReadU8() {
        const char* bytes = PlainBytes(1);
        return bytes != nullptr ? static_cast<std::uint8_t>(bytes[0]) : ReadU8Call();
    }
    std::uint16_t ReadU16() {
        const char* bytes = PlainBytes(2);
        if (bytes == nullptr)
            return ReadU16Call();
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[0]) |
                                          (static_cast<std::uint8_t>(bytes[1]) << 8));
    }
    std::int16_t ReadI16();
    std::int32_t ReadI32();
    void WriteU8(std::uint8_t value);
    void WriteU16(std::uint16_t value);
    void WriteI16(std::int16_t value);
    void WriteI32(std::int32_t value);
    // The collection prefix: three signed 16-bit numbers in one six-byte call.
    void WriteCounts(std::int16_t a, std::int16_t b, std::int16_t c);
    void ReadCounts(std::int16_t& a, std::int16_t& b, std::int16_t& c);

    // Writes the collected bytes to the file, flushed to the disk. Errors throw std::system_error.
    void Flush();
    // Flush() for a write stream, then closes the file.
    void Close();

    // Everything the stream holds (the file's bytes as read, or what has been written).
    const std::string& Bytes() const;

private:
    std::uint8_t ReadU8Call();
    std::uint16_t ReadU16Call();
    TEncStream() = default;
    bool ShouldScramble(std::size_t count) const {
        return ScrambleEnabled && count < ScrambleMaxCount && count > PlainLimit;
    }
    // The next `count` bytes when they are there and a call of that size is plain, else nullptr (then Read
    // decides). Most calls of a menu file are such small plain numbers.
    const char* PlainBytes(std::size_t count) {
        const auto at = static_cast<std::size_t>(position);
        if (ShouldScramble(count) || at > length || length - at < count)
            return nullptr;
        position += static_cast<std::int64_t>(count);
        return data.data() + at;
    }
    // Where the next count bytes go: the position moves past them and the stream grows to hold them. The buffer
    // grows by whole blocks, not call by call.
    char* Claim(std::size_t count) {
        const auto at = static_cast<std::size_t>(position);
        if (data.size() - at < count)
            Grow(at + count);
        position += static_cast<std::int64_t>(count);
        if (static_cast<std::size_t>(position) > length)
            length = static_cast<std::size_t>(position);
        dirty = true;
        return data.data() + at;
    }
    void Grow(std::size_t needed);
    // Stores count bytes at the position and returns where they start.
    std::size_t PutBytes(const void* buffer, std::size_t count);
    // Ends a call of count bytes stored at `at`: a scrambled call is scrambled there and followed by its start byte.
    void FinishCall(std::size_t at, std::size_t count) {
        if (ShouldScramble(count))
            ScrambleCall(at, count);
    }
    void ScrambleCall(std::size_t at, std::size_t count);
    // Stores one call of the count bytes at `bytes`.
    void WriteCall(const void* bytes, std::size_t count) {
        const auto at = static_cast<std::size_t>(position);
        std::memcpy(Claim(count), bytes, count);
        FinishCall(at, count);
    }
    std::size_t GetBytes(void* buffer, std::size_t count);
    void ReadStrInto(std::string& s, bool convert);
    // Reads one string call of count bytes (at most 255; shorter at the end of the file) into s: Read() without a
    // buffer of its own in between, and with convert, ToTarget of the national letters in the same pass.
    void ReadCallInto(std::string& s, std::size_t count, bool convert);
    // Over a copy of s stored at chars combined with the call's key: stores the national letters of s converted to
    // the file's code page, combined alike.
    void StoreNationalLetters(char* chars, std::string_view s, const std::uint8_t* key);
    // ToTarget and ToSource of every byte under the code pages in force, remade when they change.
    const std::array<char, 256>& TargetTable();
    const std::array<char, 256>& SourceTable();
    void ReleaseFile() noexcept;

    std::string fileName;
    std::FILE* file = nullptr;
    bool writable = false;
    bool dirty = false;
    bool truncated = false;
    // The bytes of the stream are the first `length`; a write stream keeps room for more behind them (Bytes() cuts
    // it off).
    mutable std::string data;
    std::size_t length = 0;
    std::int64_t position = 0;
    std::array<char, 256> targetTable{};
    int targetTableSource = -1;
    int targetTableTarget = -1;
    std::array<char, 256> sourceTable{};
    int sourceTableSource = -1;
    int sourceTableTarget = -1;
};

} // namespace kelmo::menu
