// Two screens made from arbitrary bytes: every packet the encoder makes must turn the first into the second.

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <cstddef>
#include <cstdint>

using namespace kelmo::screenpack;

namespace {

// The first bytes pick the shape of the change; the rest are cell values, repeated to fill what is changed.
void Build(const std::uint8_t* data, std::size_t size, TScreenImage& previous, TScreenImage& next) {
    if (size < 4)
        return;
    const std::size_t first = (data[0] | (data[1] << 8)) % kImageCells;
    const std::size_t span = 1 + (data[2] | (data[3] << 8)) % kImageCells;
    const std::uint8_t* cells = data + 4;
    const std::size_t count = (size - 4) / 2;
    for (std::size_t i = 0; i < kImageCells; ++i)
        previous.Cells[i] = static_cast<std::uint16_t>(0x0720 + (i % 7 == 0 ? 0x1000 : 0));
    next = previous;
    if (count == 0)
        return;
    for (std::size_t k = 0; k < span && first + k < kImageCells; ++k) {
        const std::size_t c = k % count;
        next.Cells[first + k] = static_cast<std::uint16_t>(cells[2 * c] | (cells[2 * c + 1] << 8));
    }
}

void Check(const TScreenPacket& packet, const TScreenImage& previous, const TScreenImage& next) {
    TScreenImage image = previous;
    ApplyScreenPacket(packet, image);
    if (image.Cells != next.Cells)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TScreenImage previous;
    TScreenImage next;
    Build(data, size, previous, next);
    Check(EncodeRawChange(previous, next), previous, next);
    Check(EncodeSmallestPacket(previous, next), previous, next);
    if (auto delta = EncodeDeltaPacket(previous, next))
        Check(*delta, previous, next);
    if (auto packed = EncodePackedPacket(previous, next))
        Check(*packed, previous, next);
    return 0;
}
