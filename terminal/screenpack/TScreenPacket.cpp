/*
 * Builds packet header words and copies whole packets off the wire. Payload and Wire give views
 * only when Length lies in 6..6152, and FromWire rejects any other length.
 */
#include "terminal/screenpack/TScreenPacket.h"

#include "terminal/screenpack/EMalformedScreenPacket.h"

#include <algorithm>
#include <string>

namespace kelmo::screenpack {

std::uint16_t MakePacketHeader(TPacketType type, unsigned count, bool stationCodePage) {
    // Count is cut to 12 bits and bit 12 stays clear; e.g. Packed, count 5, station code page true
    // gives 0x4000 | 0x2000 | 5 = 0x6005.
    return static_cast<std::uint16_t>((count & 0x0FFFu) | (stationCodePage ? 0x2000u : 0u) |
                                      (static_cast<unsigned>(type) << 14));
}

std::span<const std::uint8_t> TScreenPacket::Payload() const {
    if (!IsValidPacketLength(Length()))
        return {};
    return std::span<const std::uint8_t>(Bytes).subspan(kPacketHeaderBytes, Length() - kPacketHeaderBytes);
}

std::span<const std::uint8_t> TScreenPacket::Wire() const {
    if (!IsValidPacketLength(Length()))
        return {};
    return std::span<const std::uint8_t>(Bytes).first(Length());
}

TScreenPacket TScreenPacket::FromWire(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2)
        throw EMalformedScreenPacket("screen packet shorter than its Length field");
    const auto length = static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
    if (!IsValidPacketLength(length))
        throw EMalformedScreenPacket("screen packet Length " + std::to_string(length) + " outside 6..6152");
    // The span must hold exactly one packet, so trailing or missing bytes are rejected.
    if (bytes.size() != length)
        throw EMalformedScreenPacket("screen packet Length " + std::to_string(length) + " but " +
                                     std::to_string(bytes.size()) + " bytes");
    TScreenPacket packet;
    // Bytes past Length stay zero.
    std::copy(bytes.begin(), bytes.end(), packet.Bytes.begin());
    return packet;
}

} // namespace kelmo::screenpack
