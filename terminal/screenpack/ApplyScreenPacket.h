#pragma once
// Decoding of screen packets into the screen image.

#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/TScreenImage.h"
#include "terminal/screenpack/TScreenPacket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelmo::screenpack {

inline constexpr std::size_t kCodeTableEntries = 14;
inline constexpr std::size_t kCodeTableOffset = 6;     // packet offset of the code table of a packed screen
inline constexpr std::size_t kNibbleStreamOffset = 20; // packet offset of its nibble stream

using TCodeTable = std::array<std::uint8_t, kCodeTableEntries>;

// Applies one complete packet (Length already checked by whoever assembled it, but checked again here).
// Sets image.StationCodePageFlag from header bit 13 first, for every type, even when the rest turns out malformed.
// Throws EMalformedScreenPacket for a packet that breaks the format; the cells and the work area of the image are
// then unchanged.
void ApplyScreenPacket(const TScreenPacket& packet, TScreenImage& image);

// Decodes a nibble stream into output and returns the number of bytes written. A token that starts before
// nibbleCount is finished even when its operands lie beyond it. Throws EMalformedScreenPacket when decoding reads
// past the end of stream, writes past the end of output, or uses nibble 14 as the value of a repeated-byte run.
std::size_t UnpackNibbles(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output, const TCodeTable& table,
                          unsigned nibbleCount);

} // namespace kelmo::screenpack
