/*
 * Assembles screen packets and payload bytes by hand for tests, writing each field as given even
 * when the fields do not agree.
 */
#include "tests/support/PacketBuilder.h"

#include <algorithm>

namespace kelmo::screenpack::testing {

TScreenPacket MakePacket(TPacketType type, unsigned count, std::vector<std::uint8_t> payload, bool stationCodePage,
                         int length) {
    TScreenPacket packet;
    // With no length given, a 4-byte payload gives 6 + 4 = 10; a length passed in is written
    // unchecked.
    packet.SetLength(static_cast<std::uint16_t>(length >= 0 ? length : static_cast<int>(6 + payload.size())));
    packet.SetHeader(MakePacketHeader(type, count, stationCodePage));
    packet.SetCursor(3, 4);
    // The payload starts after the 6 header bytes and is cut to what Bytes can hold.
    std::copy_n(payload.begin(), std::min(payload.size(), packet.Bytes.size() - 6), packet.Bytes.begin() + 6);
    return packet;
}

std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t w : words) {
        bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
        // Low byte first: 0x1234 becomes 0x34, 0x12.
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    return bytes;
}

std::vector<std::uint8_t> PackedPayload(const std::vector<std::uint8_t>& table,
                                        const std::vector<std::uint8_t>& stream) {
    std::vector<std::uint8_t> payload = table;
    // Pads a shorter table with zeros or cuts a longer one, so the stream always begins at byte
    // 14.
    payload.resize(14);
    payload.insert(payload.end(), stream.begin(), stream.end());
    return payload;
}

std::vector<std::uint8_t> Nibbles(std::initializer_list<unsigned> nibbles) {
    std::vector<std::uint8_t> bytes;
    bool high = true;
    for (unsigned n : nibbles) {
        if (high)
            bytes.push_back(static_cast<std::uint8_t>((n & 0x0F) << 4));
        else
            bytes.back() = static_cast<std::uint8_t>(bytes.back() | (n & 0x0F));
        // Example: {1, 2, 3} gives 0x12, 0x30.
        high = !high;
    }
    return bytes;
}

} // namespace kelmo::screenpack::testing
