#pragma once
// One screen packet as it arrives on the screen connection: Length, Header, Cursor (all u16 little-endian) and a
// payload whose meaning depends on the packet type.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelmo::screenpack {

inline constexpr std::size_t kPacketHeaderBytes = 6;
inline constexpr std::size_t kMaxPacketBytes = 6152;         // 6 header bytes and 3073 payload words
inline constexpr std::uint16_t kEndOfSessionMarker = 0xFFFF; // a Length field with this value ends the stream

enum class TPacketType : std::uint8_t {
    Raw = 0,    // cells copied unchanged, starting at cell Count
    Packed = 1, // a nibble-coded XOR difference of the whole 80 x 25 screen; Count = number of nibbles
    Delta = 2,  // XOR words with run lengths, starting at cell Count
    Ignored = 3,
};

// Header word: bits 0-11 Count, bit 13 station code page (1 = Mazovia), bits 14-15 type.
std::uint16_t MakePacketHeader(TPacketType type, unsigned count, bool stationCodePage);

// Whether a Length field can start a packet that fits the packet buffer (6..6152); the end marker is not one.
constexpr bool IsValidPacketLength(std::uint16_t length) {
    return length >= kPacketHeaderBytes && length <= kMaxPacketBytes;
}

struct TScreenPacket {
    std::array<std::uint8_t, kMaxPacketBytes> Bytes{};

    std::uint16_t Length() const { return Word(0); }
    std::uint16_t Header() const { return Word(2); }
    std::uint16_t Cursor() const { return Word(4); }
    std::uint8_t CursorColumn() const { return Bytes[4]; }
    std::uint8_t CursorRow() const { return Bytes[5]; }
    unsigned Count() const { return Header() & 0x0FFFu; }
    bool StationCodePage() const { return (Header() & 0x2000u) != 0; }
    TPacketType Type() const { return static_cast<TPacketType>(Header() >> 14); }

    // The Length - 6 payload bytes; empty when Length is not a valid packet length.
    std::span<const std::uint8_t> Payload() const;
    // The Length bytes of the whole packet, as sent on the wire (empty when Length is not valid).
    std::span<const std::uint8_t> Wire() const;

    void SetLength(std::uint16_t length) { SetWord(0, length); }
    void SetHeader(std::uint16_t header) { SetWord(2, header); }
    void SetCursor(std::uint8_t column, std::uint8_t row) {
        Bytes[4] = column;
        Bytes[5] = row;
    }

    // Copies a whole packet (its first two bytes are its Length); throws EMalformedScreenPacket when the bytes do
    // not hold exactly one packet of a valid length.
    static TScreenPacket FromWire(std::span<const std::uint8_t> bytes);

    std::uint16_t Word(std::size_t offset) const {
        return static_cast<std::uint16_t>(Bytes[offset] | (Bytes[offset + 1] << 8));
    }
    void SetWord(std::size_t offset, std::uint16_t value) {
        Bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
        Bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }
};

} // namespace kelmo::screenpack
