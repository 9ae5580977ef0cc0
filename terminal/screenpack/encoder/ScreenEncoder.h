#pragma once
// The sending side of the screen stream (what the server module does): turns a change from one screen image to the
// next into a packet that the decoder applies to the previous image to get the next one.

#include "terminal/screenpack/TScreenImage.h"
#include "terminal/screenpack/TScreenPacket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelmo::screenpack {

// What every packet carries besides its cells.
struct TPacketFrame {
    std::uint8_t CursorColumn = 0;
    std::uint8_t CursorRow = 0;
    bool StationCodePage = false; // true = Mazovia
};

// Raw cells firstCell .. firstCell + cellCount - 1 of next (type 0). Throws std::out_of_range when the range does
// not lie inside the 3073 cells.
TScreenPacket EncodeRawPacket(const TScreenImage& next, std::size_t firstCell, std::size_t cellCount,
                              const TPacketFrame& frame = {});
// Raw cells of the smallest range holding every cell that differs (a 6-byte packet when nothing differs).
TScreenPacket EncodeRawChange(const TScreenImage& previous, const TScreenImage& next, const TPacketFrame& frame = {});
// Word deltas with run lengths (type 2); nothing when the deltas do not fit one packet.
std::optional<TScreenPacket> EncodeDeltaPacket(const TScreenImage& previous, const TScreenImage& next,
                                               const TPacketFrame& frame = {});
// The whole 80 x 25 screen's difference, nibble-packed (type 1); nothing when cells beyond the displayed 2000
// differ or the stream needs more than 4095 nibbles.
std::optional<TScreenPacket> EncodePackedPacket(const TScreenImage& previous, const TScreenImage& next,
                                                const TPacketFrame& frame = {});
// The smallest of the three for this change.
TScreenPacket EncodeSmallestPacket(const TScreenImage& previous, const TScreenImage& next,
                                   const TPacketFrame& frame = {});

// Appends a packet, as sent, to a stream buffer; and the end-of-session marker.
void AppendPacket(std::vector<std::uint8_t>& stream, const TScreenPacket& packet);
void AppendEndOfSession(std::vector<std::uint8_t>& stream);

// Encodes bytes as a nibble stream for UnpackNibbles with the given code table; returns the nibble count and sets
// stream to the packed bytes (the low nibble of an odd last byte is 0).
std::size_t PackNibbles(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 14>& table,
                        std::vector<std::uint8_t>& stream);
// The code table by frequency: the 13 most useful bytes as short codes, the 14th for repeated-byte runs.
std::array<std::uint8_t, 14> ChooseCodeTable(std::span<const std::uint8_t> bytes);

} // namespace kelmo::screenpack
