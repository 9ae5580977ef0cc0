/*
 * Collects stream bytes into a single packet buffer. The first two bytes are taken one at a time
 * until the Length is known and checked, then the rest is copied in chunks. Feed stops at the end
 * of a packet or at the session marker, so TakePacket must be called before the next packet can be
 * assembled.
 */
#include "terminal/screenpack/TPacketAssembler.h"

#include "terminal/screenpack/EMalformedScreenPacket.h"

#include <algorithm>
#include <string>

namespace kelmo::screenpack {

std::size_t TPacketAssembler::Feed(std::span<const std::uint8_t> data) {
    std::size_t taken = 0;
    while (taken < data.size() && !complete_ && !ended_) {
        // Byte by byte, so the Length is checked as soon as its second byte arrives and before any
        // copy is sized by it.
        if (received_ < 2) {
            packet_.Bytes[received_] = data[taken];
            if (received_ == 1) {
                const std::uint16_t length = packet_.Length();
                if (length == kEndOfSessionMarker) {
                    ended_ = true;
                    received_ = 0;
                    // The marker's second byte counts as taken. received_ is back at 0, so
                    // Received does not report a partial packet.
                    return taken + 1;
                }
                if (!IsValidPacketLength(length)) {
                    // Cleared before throwing, so the next Feed starts a new packet.
                    received_ = 0;
                    throw EMalformedScreenPacket("malformed screen packet: Length " + std::to_string(length) +
                                                 " outside 6..6152");
                }
            }
            ++received_;
            ++taken;
            continue;
        }
        // Length is at least 6 here and never below received_, so the subtraction cannot wrap.
        const std::size_t missing = packet_.Length() - received_;
        const std::size_t chunk = std::min(missing, data.size() - taken);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(taken), chunk, packet_.Bytes.begin() + received_);
        received_ += chunk;
        taken += chunk;
        if (received_ == packet_.Length())
            complete_ = true;
    }
    return taken;
}

void TPacketAssembler::TakePacket() {
    complete_ = false;
    received_ = 0;
}

void TPacketAssembler::Reset() {
    complete_ = false;
    ended_ = false;
    received_ = 0;
}

} // namespace kelmo::screenpack
