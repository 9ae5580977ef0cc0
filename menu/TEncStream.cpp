#include "menu/TEncStream.h"

#include "base/AtomicFile.h"
#include "base/FileBytes.h"
#include "menu/MenuCodePages.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace kelmo::menu {

bool ScrambleEnabled = true;

namespace {

// Our own key table. Every program that shares menu and user database files must use these 100 bytes.
constexpr std::array<std::uint8_t, KeyTableSize> KeyTable{
    0xA4, 0xC0, 0xD4, 0x86, 0x09, 0xCD, 0x11, 0xF7, 0x68, 0x6A, 0x23, 0xC2, 0x84, 0x19, 0xE6, 0x9B, 0x5B,
    0x77, 0x45, 0x02, 0xAC, 0xBD, 0xEF, 0xCF, 0x3A, 0xE2, 0x45, 0x13, 0x0F, 0x7C, 0xB4, 0xD8, 0xC6, 0x9C,
    0xE0, 0x4A, 0x44, 0xEF, 0x5D, 0xB4, 0x55, 0x82, 0x42, 0xDF, 0x92, 0xDE, 0xB1, 0x7A, 0xA1, 0x1C, 0x3E,
    0x06, 0x1F, 0x93, 0xDD, 0xC8, 0x18, 0x7D, 0xBA, 0xB2, 0x74, 0xE3, 0x5B, 0xCA, 0x9C, 0x75, 0xCD, 0xCA,
    0x48, 0x95, 0xF9, 0xB4, 0xA7, 0x4E, 0x16, 0x08, 0xB5, 0x61, 0x32, 0x60, 0xCB, 0x5D, 0xBD, 0x71, 0xF7,
    0xCD, 0x09, 0x8A, 0x44, 0x7F, 0x55, 0x82, 0x53, 0x60, 0xA9, 0xBE, 0x3D, 0xFC, 0x57, 0xA5,
};

// The random start values: a xorshift generator, seeded from the clock at start. Any spread of start values reads
// back; a cheap draw matters, a menu file has one for most of its strings.
std::uint32_t NonZero(std::uint32_t seed) {
    return seed != 0 ? seed : 0x9E3779B9u;
}

std::uint32_t startState =
    NonZero(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));

std::uint8_t DrawStart() {
    startState ^= startState << 13;
    startState ^= startState >> 17;
    startState ^= startState << 5;
    // 0 to KeyTableSize - 1 from the high bits, without a division.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(startState) * KeyTableSize) >> 32);
}

// The key table repeated, so that the key bytes of any scrambled call run on from its start without wrapping.
constexpr std::array<std::uint8_t, KeyTableSize + ScrambleMaxCount> KeyRun = [] {
    std::array<std::uint8_t, KeyTableSize + ScrambleMaxCount> run{};
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i] = KeyTable[i % KeyTableSize];
    return run;
}();

// The key of a call that is not scrambled: combining with it copies. As long as the longest string call.
constexpr std::array<std::uint8_t, 256> NoKey{};

// What a combining copy tells about its bytes: whether any is above 7Fh (only those can be national letters, and
// most text has none), among the bytes it stored or among those it read.
enum class Look { Result, Source };

// Stores the eight bytes at from combined with the eight key bytes at key, and returns the word looked at.
template <Look look> std::uint64_t CombineWord(char* to, const char* from, const std::uint8_t* key) {
    std::uint64_t word = 0;
    std::uint64_t keyWord = 0;
    std::memcpy(&word, from, sizeof word);
    std::memcpy(&keyWord, key, sizeof keyWord);
    const std::uint64_t result = word ^ keyWord;
    std::memcpy(to, &result, sizeof result);
    return look == Look::Result ? result : word;
}

// Copies count bytes combined with the key, and tells whether any byte looked at is above 7Fh. Word by word; the
// last word overlaps the one before it, which is harmless because every word is made from the source, never from
// what was stored (so to and from must not overlap).
template <Look look> bool CombineInto(char* to, const char* from, const std::uint8_t* key, std::size_t count) {
    constexpr std::size_t Word = sizeof(std::uint64_t);
    std::uint64_t any = 0;
    if (count >= Word) {
        for (std::size_t i = 0; i + Word < count; i += Word)
            any |= CombineWord<look>(to + i, from + i, key + i);
        any |= CombineWord<look>(to + count - Word, from + count - Word, key + count - Word);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const auto source = static_cast<std::uint8_t>(from[i]);
            const auto byte = static_cast<std::uint8_t>(source ^ key[i]);
            to[i] = static_cast<char>(byte);
            any |= look == Look::Result ? byte : source;
        }
    }
    return (any & 0x8080808080808080u) != 0;
}

// Data byte i (counted from 1) is combined with key byte (start + i) mod 100; the same step both ways, in place.
void Combine(char* text, std::size_t count, std::uint8_t start) {
    if (start < KeyTableSize && count < ScrambleMaxCount) { // every scrambled call
        const std::uint8_t* key = KeyRun.data() + start + 1;
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= count; i += sizeof(std::uint64_t))
            CombineWord<Look::Result>(text + i, text + i, key + i);
        for (; i < count; ++i)
            text[i] = static_cast<char>(static_cast<std::uint8_t>(text[i]) ^ key[i]);
        return;
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(text);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] ^= KeyTable[(start + 1 + i) % KeyTableSize];
}

[[noreturn]] void ThrowFileError(const std::string& fileName) {
    const int error = errno != 0 ? errno : EIO;
    throw std::system_error(error, std::generic_category(), fileName);
}

} // namespace

void SeedScrambleRandom(std::uint32_t seed) {
    startState = NonZero(seed);
}

TEncStream::TEncStream(const std::string& name, std::uint8_t randomLimit, std::uint8_t plainLimit, OpenMode mode,
                       std::size_t maxBytes)
    : PlainLimit(plainLimit), RandomLimit(randomLimit), fileName(name) {
    if (mode == OpenMode::Read) {
        data = base::ReadFileBytes(name, maxBytes);
        length = data.size();
        return;
    }
    errno = 0;
    file = std::fopen(name.c_str(), "wb");
    if (file == nullptr)
        ThrowFileError(name);
    writable = true;
}

TEncStream TEncStream::FromBytes(std::string bytes, std::uint8_t randomLimit, std::uint8_t plainLimit) {
    TEncStream stream;
    stream.RandomLimit = randomLimit;
    stream.PlainLimit = plainLimit;
    stream.data = std::move(bytes);
    stream.length = stream.data.size();
    return stream;
}

TEncStream TEncStream::InMemory(std::uint8_t randomLimit, std::uint8_t plainLimit) {
    TEncStream stream;
    stream.RandomLimit = randomLimit;
    stream.PlainLimit = plainLimit;
    stream.writable = true;
    return stream;
}

TEncStream::TEncStream(TEncStream&& other) noexcept
    : PlainLimit(other.PlainLimit), RandomLimit(other.RandomLimit), fileName(std::move(other.fileName)),
      file(std::exchange(other.file, nullptr)), writable(other.writable), dirty(other.dirty),
      truncated(other.truncated), data(std::move(other.data)), length(std::exchange(other.length, 0)),
      position(std::exchange(other.position, 0)) {}

TEncStream& TEncStream::operator=(TEncStream&& other) noexcept {
    if (this != &other) {
        ReleaseFile();
        PlainLimit = other.PlainLimit;
        RandomLimit = other.RandomLimit;
        fileName = std::move(other.fileName);
        file = std::exchange(other.file, nullptr);
        writable = other.writable;
        dirty = other.dirty;
        truncated = other.truncated;
        data = std::move(other.data);
        length = std::exchange(other.length, 0);
        position = std::exchange(other.position, 0);
    }
    return *this;
}

TEncStream::~TEncStream() {
    if (file != nullptr && dirty) {
        try {
            Flush();
        } catch (...) { // a destructor cannot report; Close() does
        }
    }
    ReleaseFile();
}

void TEncStream::ReleaseFile() noexcept {
    if (file != nullptr)
        std::fclose(file);
    file = nullptr;
}

void TEncStream::Grow(std::size_t needed) {
    constexpr std::size_t Block = 64 * 1024;
    data.resize(std::max({needed, data.capacity(), data.size() * 2, Block}));
}

const std::string& TEncStream::Bytes() const {
    data.resize(length);
    return data;
}

std::size_t TEncStream::PutBytes(const void* buffer, std::size_t count) {
    const auto at = static_cast<std::size_t>(position);
    if (count > 0)
        std::memcpy(Claim(count), buffer, count);
    return at;
}

void TEncStream::ScrambleCall(std::size_t at, std::size_t count) {
    const bool withStart = count > RandomLimit;
    const std::uint8_t start = withStart ? DrawStart() : 0;
    Combine(data.data() + at, count, start);
    if (withStart)
        *Claim(1) = static_cast<char>(start);
}

std::size_t TEncStream::GetBytes(void* buffer, std::size_t count) {
    const auto at = static_cast<std::size_t>(position);
    const std::size_t available = at < length ? length - at : 0;
    const std::size_t got = count < available ? count : available;
    if (got > 0)
        std::memcpy(buffer, data.data() + at, got);
    position += static_cast<std::int64_t>(got);
    if (got < count)
        truncated = true;
    return got;
}

std::size_t TEncStream::Write(const void* buffer, std::size_t count) {
    FinishCall(PutBytes(buffer, count), count);
    return count;
}

std::size_t TEncStream::Read(void* buffer, std::size_t count) {
    if (!ShouldScramble(count))
        return GetBytes(buffer, count);
    const std::size_t got = GetBytes(buffer, count);
    std::uint8_t start = 0;
    if (count > RandomLimit && GetBytes(&start, 1) == 1)
        start = static_cast<std::uint8_t>(start % KeyTableSize);
    Combine(static_cast<char*>(buffer), got, start);
    return got;
}

const std::array<char, 256>& TEncStream::TargetTable() {
    const base::CodePageConversion& conversion = CurrentCodePages();
    if (conversion.Source() != targetTableSource || conversion.Target() != targetTableTarget) {
        for (std::size_t c = 0; c < targetTable.size(); ++c)
            targetTable[c] = conversion.ToTarget(static_cast<char>(c));
        targetTableSource = conversion.Source();
        targetTableTarget = conversion.Target();
    }
    return targetTable;
}

const std::array<char, 256>& TEncStream::SourceTable() {
    const base::CodePageConversion& conversion = CurrentCodePages();
    if (conversion.Source() != sourceTableSource || conversion.Target() != sourceTableTarget) {
        for (std::size_t c = 0; c < sourceTable.size(); ++c)
            sourceTable[c] = conversion.ToSource(static_cast<char>(c));
        sourceTableSource = conversion.Source();
        sourceTableTarget = conversion.Target();
    }
    return sourceTable;
}

void TEncStream::ReadCallInto(std::string& s, std::size_t count, bool convert) {
    const auto at = static_cast<std::size_t>(position);
    const std::size_t available = at < length ? length - at : 0;
    const std::size_t got = count < available ? count : available;
    position += static_cast<std::int64_t>(got);
    if (got < count)
        truncated = true;
    const std::uint8_t* key = NoKey.data();
    if (ShouldScramble(count)) {
        std::uint8_t start = 0;
        if (count > RandomLimit) {
            if (static_cast<std::size_t>(position) < length)
                start = static_cast<std::uint8_t>(
                    static_cast<std::uint8_t>(data[static_cast<std::size_t>(position++)]) % KeyTableSize);
            else
                truncated = true;
        }
        key = KeyRun.data() + start + 1;
    }
    s.resize(got);
    if (CombineInto<Look::Result>(s.data(), data.data() + at, key, got) && convert) {
        const std::array<char, 256>& table = TargetTable();
        for (char& c : s)
            c = table[static_cast<unsigned char>(c)];
    }
}

void TEncStream::Seek(std::int64_t newPosition) {
    if (newPosition < 0)
        newPosition = 0;
    if (newPosition > Size())
        newPosition = Size();
    position = newPosition;
}

std::string TEncStream::ReadStr() {
    std::string s;
    ReadStrInto(s, false);
    return s;
}

void TEncStream::ReadStrInto(std::string& s, bool convert) {
    const std::uint8_t count = ReadU8();
    if (count > 0)
        ReadCallInto(s, count, convert);
    else
        s.clear();
}

void TEncStream::WriteStr(std::string_view s) {
    if (s.size() > 255)
        s = s.substr(0, 255);
    WriteU8(static_cast<std::uint8_t>(s.size()));
    if (!s.empty())
        Write(s.data(), s.size());
}

std::string TEncStream::ReadStrConv() {
    std::string s;
    ReadStrInto(s, true);
    return s;
}

void TEncStream::WriteStrConv(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20)
        s.remove_suffix(1);
    if (s.size() > 255)
        s = s.substr(0, 255);
    WriteU8(static_cast<std::uint8_t>(s.size()));
    if (s.empty())
        return;
    // The characters are copied, scrambled as one call, straight into the stream, word by word (a string call is
    // too short for a block copy to pay off). Only national letters change in a conversion, and most text has none:
    // a string that has some is stored again from its converted characters.
    const bool scrambled = ShouldScramble(s.size());
    const bool withStart = scrambled && s.size() > RandomLimit;
    const std::uint8_t start = withStart ? DrawStart() : 0;
    const std::uint8_t* key = scrambled ? KeyRun.data() + start + 1 : NoKey.data();
    char* chars = Claim(s.size());
    if (CombineInto<Look::Source>(chars, s.data(), key, s.size()))
        StoreNationalLetters(chars, s, key);
    if (withStart)
        *Claim(1) = static_cast<char>(start);
}

void TEncStream::StoreNationalLetters(char* chars, std::string_view s, const std::uint8_t* key) {
    const std::array<char, 256>& table = SourceTable();
    auto store = [&](std::size_t i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            chars[i] = static_cast<char>(static_cast<std::uint8_t>(table[static_cast<unsigned char>(s[i])]) ^ key[i]);
    };
    // Words without a byte above 7Fh are passed over: a string has a letter or two to convert.
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= s.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0)
            for (std::size_t j = i; j < i + sizeof word; ++j)
                store(j);
    }
    for (; i < s.size(); ++i)
        store(i);
}

std::uint8_t TEncStream::ReadU8Call() {
    std::uint8_t value = 0;
    Read(&value, 1);
    return value;
}

std::uint16_t TEncStream::ReadU16Call() {
    std::array<std::uint8_t, 2> b{};
    Read(b.data(), b.size());
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t TEncStream::ReadI16() {
    return static_cast<std::int16_t>(ReadU16());
}

std::int32_t TEncStream::ReadI32() {
    std::array<std::uint8_t, 4> b{};
    Read(b.data(), b.size());
    const std::uint32_t value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return static_cast<std::int32_t>(value);
}

void TEncStream::WriteU8(std::uint8_t value) {
    WriteCall(&value, 1);
}

void TEncStream::WriteU16(std::uint16_t value) {
    const std::array<std::uint8_t, 2> b{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    WriteCall(b.data(), b.size());
}

void TEncStream::WriteI16(std::int16_t value) {
    WriteU16(static_cast<std::uint16_t>(value));
}

void TEncStream::WriteI32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::array<std::uint8_t, 4> b{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                        static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    WriteCall(b.data(), b.size());
}

void TEncStream::WriteCounts(std::int16_t a, std::int16_t b, std::int16_t c) {
    std::array<std::uint8_t, 6> bytes{};
    const std::array<std::int16_t, 3> values{a, b, c};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(values[i]);
        bytes[i * 2] = static_cast<std::uint8_t>(v);
        bytes[i * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    WriteCall(bytes.data(), bytes.size());
}

void TEncStream::ReadCounts(std::int16_t& a, std::int16_t& b, std::int16_t& c) {
    std::array<std::uint8_t, 6> bytes{};
    Read(bytes.data(), bytes.size());
    auto at = [&bytes](std::size_t i) { return static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)); };
    a = at(0);
    b = at(2);
    c = at(4);
}

void TEncStream::Flush() {
    if (file == nullptr || !dirty)
        return;
    errno = 0;
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(data.data(), 1, length, file) != length ||
        std::fflush(file) != 0)
        ThrowFileError(fileName);
    dirty = false;
    base::SyncFileToDisk(file, fileName);
}

void TEncStream::Close() {
    if (file == nullptr)
        return;
    try {
        Flush();
    } catch (...) {
        ReleaseFile();
        throw;
    }
    errno = 0;
    const int result = std::fclose(file);
    file = nullptr;
    if (result != 0)
        ThrowFileError(fileName);
}

} // namespace kelmo::menu
