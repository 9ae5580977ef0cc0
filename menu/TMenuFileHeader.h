#pragma once
// The 12-byte header of a binary menu file; always plain, read and written in one call.

#include <array>
#include <cstdint>

namespace kelmo::menu {

// Header modes: 2 and 3 are written; 0 and 1 only describe a file that had no header in memory.
inline constexpr std::uint8_t hmNoHeader = 0;
inline constexpr std::uint8_t hmNoHeaderWithRights = 1;
inline constexpr std::uint8_t hmPlain = 2;     // "OTU v2.3"
inline constexpr std::uint8_t hmScrambled = 3; // "OTU v2.5"

struct TMenuFileHeader {
    static constexpr std::size_t ByteSize = 12;
    static constexpr std::size_t SignatureSize = 8;
    // Length byte 7, then 1Ah, "KELMO", 1Ah.
    static constexpr std::array<std::uint8_t, SignatureSize> SignatureBytes{0x07, 0x1A, 'K', 'E', 'L', 'M', 'O', 0x1A};

    std::array<std::uint8_t, SignatureSize> Signature = SignatureBytes;
    std::uint16_t HeaderSize = ByteSize;
    std::uint8_t Version = 2;
    std::uint8_t Mode = hmPlain;

    // Signature, 12, version 2 and the given mode.
    static TMenuFileHeader Make(std::uint8_t mode);
    // True when the first 8 bytes are the signature.
    static bool HasSignature(const std::uint8_t* bytes, std::size_t count);
    static TMenuFileHeader FromBytes(const std::array<std::uint8_t, ByteSize>& bytes);
    std::array<std::uint8_t, ByteSize> ToBytes() const;

    // Whether content after the header is scrambled: on reading any mode of 3 or more counts.
    bool ReadsScrambled() const { return Version >= 2 && Mode >= hmScrambled; }

    bool operator==(const TMenuFileHeader& other) const = default;
};

} // namespace kelmo::menu
