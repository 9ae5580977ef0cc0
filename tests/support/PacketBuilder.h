#pragma once
// Hand-made packets for tests: the fields written exactly as given, so that malformed ones can be made too.

#include "terminal/screenpack/TScreenPacket.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kelmo::screenpack::testing {

// A packet with the given header and payload bytes; Length is 6 + payload unless given.
TScreenPacket MakePacket(TPacketType type, unsigned count, std::vector<std::uint8_t> payload,
                         bool stationCodePage = false, int length = -1);
// Payload bytes of little-endian words.
std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words);
// A packed-screen payload: the 14-byte table followed by the nibble stream.
std::vector<std::uint8_t> PackedPayload(const std::vector<std::uint8_t>& table,
                                        const std::vector<std::uint8_t>& stream);
// Nibbles written high first, two to a byte; an odd count leaves the last low nibble 0.
std::vector<std::uint8_t> Nibbles(std::initializer_list<unsigned> nibbles);

} // namespace kelmo::screenpack::testing
