// Arbitrary bytes as the screen connection's stream: packet assembly, then every packet applied to the image.
// Also the same bytes as one packet buffer whose Length is not checked by an assembler first.

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/ScreenStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

using namespace kelmo::screenpack;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        ReplayScreenStream(bytes);
    } catch (const EMalformedScreenPacket&) {
    }

    TScreenPacket packet;
    std::copy_n(bytes.begin(), std::min(size, packet.Bytes.size()), packet.Bytes.begin());
    TScreenImage image;
    try {
        ApplyScreenPacket(packet, image);
    } catch (const EMalformedScreenPacket&) {
        // A rejected packet leaves the cells and the work area as they were.
        for (std::uint16_t cell : image.Cells)
            if (cell != 0)
                __builtin_trap();
        for (std::uint8_t byte : image.UnpackBuffer)
            if (byte != 0)
                __builtin_trap();
    }
    return 0;
}
