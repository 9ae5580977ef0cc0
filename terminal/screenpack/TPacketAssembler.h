#pragma once
// Cuts the byte stream of the screen connection into packets. Bytes may arrive in pieces of any size; a packet is
// complete when its Length bytes are in. Never trusts a Length: one outside 6..6152 is malformed.

#include "terminal/screenpack/TScreenPacket.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelmo::screenpack {

class TPacketAssembler {
public:
    // Consumes bytes from the front of data, up to the end of the current packet, and returns how many it took.
    // Afterwards either HasPacket(), EndOfSession(), or all of data was consumed. Throws EMalformedScreenPacket for
    // a Length outside 6..6152; the assembler is then back between packets.
    std::size_t Feed(std::span<const std::uint8_t> data);

    bool HasPacket() const { return complete_; }
    // The complete packet; valid while HasPacket().
    const TScreenPacket& Packet() const { return packet_; }
    // Forgets the complete packet so that the next one can be assembled.
    void TakePacket();
    // The end-of-session marker (Length FFFFh) arrived; nothing after it is consumed.
    bool EndOfSession() const { return ended_; }
    // Bytes received of the packet in progress (0 between packets).
    std::size_t Received() const { return received_; }
    // Back to the state of a new session.
    void Reset();

private:
    TScreenPacket packet_{};
    std::size_t received_ = 0;
    bool complete_ = false;
    bool ended_ = false;
};

} // namespace kelmo::screenpack
