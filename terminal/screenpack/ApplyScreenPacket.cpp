#include "terminal/screenpack/ApplyScreenPacket.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace kelmo::screenpack {

namespace {

[[noreturn]] void Malformed(const std::string& why) {
    throw EMalformedScreenPacket("malformed screen packet: " + why);
}

constexpr const char* kReadsPastPacket = "nibble stream runs past the end of the packet";
constexpr const char* kOverflowsWorkArea = "unpacked screen overflows the work area";

// Sixteen nibbles from a position of a stream, the first in the top four bits (fifteen from an odd position, the last
// then zero). Eight bytes from the position's byte on must lie in the buffer.
std::uint64_t WindowAt(const std::uint8_t* in, std::size_t position) {
    std::uint64_t window;
    std::memcpy(&window, in + (position >> 1), sizeof window);
    if constexpr (std::endian::native == std::endian::little) {
        // The first byte on top (compilers make one instruction of this).
        window = ((window & 0x00000000FFFFFFFFu) << 32) | ((window & 0xFFFFFFFF00000000u) >> 32);
        window = ((window & 0x0000FFFF0000FFFFu) << 16) | ((window & 0xFFFF0000FFFF0000u) >> 16);
        window = ((window & 0x00FF00FF00FF00FFu) << 8) | ((window & 0xFF00FF00FF00FF00u) >> 8);
    }
    // A shift, not a choice: the parity of a position follows the tokens and is no pattern to predict.
    return window << ((position & 1) * 4);
}

// Nibble i of a window and the byte of nibbles i and i + 1.
constexpr unsigned Nibble(std::uint64_t window, unsigned i) {
    return static_cast<unsigned>(window >> (60 - 4 * i)) & 0x0Fu;
}
constexpr unsigned Byte(std::uint64_t window, unsigned i) {
    return static_cast<unsigned>(window >> (56 - 4 * i)) & 0xFFu;
}

// Runs of a screen are mostly a few bytes long: for those, word stores. The library's variable-length calls (or the
// string instructions a compiler puts in their place) cost more to start than such a run takes, and pay off only for
// long runs.
constexpr std::size_t kLongRun = 256;

void FillBytes(std::uint8_t* to, std::uint8_t value, std::size_t count) {
    if (count >= kLongRun) {
        std::memset(to, value, count);
        return;
    }
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = value;
        return;
    }
    const std::uint64_t pattern = 0x0101010101010101u * value;
    for (std::size_t i = 0; i + 8 < count; i += 8)
        std::memcpy(to + i, &pattern, 8);
    std::memcpy(to + count - 8, &pattern, 8);
}

void CopyBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    if (count >= kLongRun) {
        std::memcpy(to, from, count);
        return;
    }
    if (count < 8) {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
        return;
    }
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < count; i += 8) {
        std::memcpy(&word, from + i, 8);
        std::memcpy(to + i, &word, 8);
    }
    std::memcpy(&word, from + count - 8, 8);
    std::memcpy(to + count - 8, &word, 8);
}

void ApplyRaw(std::span<const std::uint8_t> payload, unsigned firstCell, TScreenImage& image) {
    if (payload.empty())
        return;
    const std::size_t firstByte = std::size_t{firstCell} * 2;
    if (firstByte + payload.size() > kImageCells * 2)
        Malformed("raw cells run past cell 3072");
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(image.Cells.data()) + firstByte, payload.data(), payload.size());
    } else {
        for (std::size_t q = 0; q < payload.size(); ++q) {
            std::uint16_t& cell = image.Cells[(firstByte + q) / 2];
            const unsigned shift = ((firstByte + q) % 2) * 8;
            cell = static_cast<std::uint16_t>((cell & ~(0xFFu << shift)) | (payload[q] << shift));
        }
    }
}

// Walks the runs of a delta payload, calling apply(firstCell, cellCount, value) for each.
template <typename Apply> void WalkDelta(std::span<const std::uint8_t> payload, unsigned firstCell, Apply&& apply) {
    const std::size_t words = payload.size() / 2;
    auto word = [&](std::size_t j) { return static_cast<std::uint16_t>(payload[2 * j] | (payload[2 * j + 1] << 8)); };
    std::size_t i = firstCell;
    for (std::size_t j = 0; j < words; ++j) {
        std::size_t n = 1;
        if (word(j) >= 0xC000) {
            n = word(j) & 0x0FFFu;
            if (++j >= words)
                Malformed("delta run without its value word");
        }
        apply(i, n, word(j));
        i += n;
    }
}

void ApplyDelta(std::span<const std::uint8_t> payload, unsigned firstCell, TScreenImage& image) {
    // Checked in full before any cell changes, so that a rejected packet leaves the image as it was.
    WalkDelta(payload, firstCell, [](std::size_t i, std::size_t n, std::uint16_t) {
        if (n > 0 && i + n > kImageCells)
            Malformed("delta cell index passes 3072");
    });
    WalkDelta(payload, firstCell, [&image](std::size_t i, std::size_t n, std::uint16_t value) {
        for (std::size_t c = i; c < i + n; ++c)
            image.Cells[c] ^= value;
    });
}

void ApplyPacked(const TScreenPacket& packet, TScreenImage& image) {
    if (packet.Length() < kNibbleStreamOffset)
        Malformed("packed screen shorter than its code table");
    TCodeTable table;
    std::memcpy(table.data(), packet.Bytes.data() + kCodeTableOffset, table.size());
    // Unpacked into a scratch area that takes the work area's place only once the whole stream decoded, so that a
    // rejected packet leaves the work area as it was. Bytes the stream does not reach keep the previous packed
    // screen's values (the sender relies on that); the scratch area needs no clearing, only what was written is used.
    TUnpackBuffer scratch;
    const auto stream =
        std::span<const std::uint8_t>(packet.Bytes).subspan(kNibbleStreamOffset, packet.Length() - kNibbleStreamOffset);
    const std::size_t written = UnpackNibbles(stream, scratch, table, packet.Count());
    std::memcpy(image.UnpackBuffer.data(), scratch.data(), written);
    const std::uint8_t* work = image.UnpackBuffer.data();
    for (std::size_t k = 0; k < kScreenCells; ++k)
        image.Cells[k] ^= static_cast<std::uint16_t>(work[k] | (work[kScreenCells + k] << 8));
}

} // namespace

std::size_t UnpackNibbles(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output, const TCodeTable& table,
                          unsigned nibbleCount) {
    const std::size_t nibbles = stream.size() * 2;
    std::uint8_t* const out = output.data();
    const std::size_t room = output.size();
    // Indexed by a whole nibble: 14 and 15 are never used as codes, only looked up before they are told apart.
    std::array<std::uint8_t, 16> codes{};
    std::copy(table.begin(), table.end(), codes.begin());
    // A token is read from a window of sixteen nibbles, without a check per nibble. So that no window reaches
    // outside the stream, the last bytes are read from a copy with zeros after them; a token that reads into the
    // zeros has read past the end and is rejected before it writes.
    constexpr std::size_t tailBytes = 8;
    std::array<std::uint8_t, 2 * tailBytes> tail{};
    const std::size_t tailStart = stream.size() > tailBytes ? 2 * (stream.size() - tailBytes) : 0;
    std::copy(stream.begin() + static_cast<std::ptrdiff_t>(tailStart / 2), stream.end(), tail.begin());
    const std::uint8_t* in = stream.data();
    std::size_t origin = 0; // the stream position of in[0], in nibbles

    std::size_t k = 0;
    std::size_t o = 0;
    while (k < nibbleCount) {
        if (k >= tailStart && in != tail.data()) {
            in = tail.data();
            origin = tailStart;
        }
        const std::uint64_t w = WindowAt(in, k - origin);
        unsigned t = Nibble(w, 0);
        if (t <= 12) {
            if (k >= nibbles)
                Malformed(kReadsPastPacket);
            if (o >= room)
                Malformed(kOverflowsWorkArea);
            // Short codes come in runs of one nibble and one byte each: the bounds of the whole run are known at its
            // start. It stays in the part of the stream it started in.
            std::size_t end = std::min<std::size_t>(nibbleCount, k + (room - o));
            end = std::min(end, in == tail.data() ? nibbles : tailStart);
            for (unsigned i = 0;;) {
                out[o++] = codes[t];
                ++k;
                if (++i == 15 || k >= end || (t = Nibble(w, i)) > 12)
                    break;
            }
            continue;
        }
        // The first two nibbles tell the token's shape: one jump instead of a chain of decisions.
        const auto literalRun = [&](std::size_t count, unsigned countNibbles) {
            // count bytes of two nibbles each, checked as a whole before any is copied.
            k += 1 + countNibbles;
            if (k > nibbles || 2 * count > nibbles - k)
                Malformed(kReadsPastPacket);
            if (count > room - o)
                Malformed(kOverflowsWorkArea);
            const std::uint8_t* from = in + ((k - origin) >> 1);
            if ((k & 1) == 0) {
                CopyBytes(out + o, from, count);
            } else {
                for (std::size_t i = 0; i < count; ++i)
                    out[o + i] = static_cast<std::uint8_t>((from[i] << 4) | (from[i + 1] >> 4));
            }
            k += 2 * count;
            o += count;
        };
        // A repeated byte: a table value, or for 15 the byte that follows.
        const auto repeatedRun = [&](std::size_t count, unsigned countNibbles) {
            const unsigned v = Nibble(w, 1 + countNibbles);
            k += 1 + countNibbles + (v == 15 ? 3 : 1);
            if (k > nibbles)
                Malformed(kReadsPastPacket);
            if (v == 14)
                Malformed("repeated-byte run uses code 14");
            const unsigned value = v == 15 ? Byte(w, 2 + countNibbles) : codes[v];
            if (count > room - o)
                Malformed(kOverflowsWorkArea);
            FillBytes(out + o, static_cast<std::uint8_t>(value), count);
            o += count;
        };
        // A count nibble of 2..15 is the count itself; 0 and 1 announce an 8-bit and a 12-bit count.
        switch (Byte(w, 0)) {
        case 0xD0:
            literalRun(Byte(w, 2), 3);
            break;
        case 0xD1:
            literalRun(Nibble(w, 2) << 8 | Byte(w, 3), 4);
            break;
        case 0xE0:
            repeatedRun(Byte(w, 2), 3);
            break;
        case 0xE1:
            repeatedRun(Nibble(w, 2) << 8 | Byte(w, 3), 4);
            break;
        default:
            if (t == 15) {
                k += 3;
                if (k > nibbles)
                    Malformed(kReadsPastPacket);
                if (o >= room)
                    Malformed(kOverflowsWorkArea);
                out[o++] = static_cast<std::uint8_t>(Byte(w, 1));
            } else if (t == 13) {
                literalRun(Nibble(w, 1), 1);
            } else {
                repeatedRun(Nibble(w, 1), 1);
            }
        }
    }
    return o;
}

void ApplyScreenPacket(const TScreenPacket& packet, TScreenImage& image) {
    image.StationCodePageFlag = packet.StationCodePage();
    if (!IsValidPacketLength(packet.Length()))
        Malformed("Length " + std::to_string(packet.Length()) + " outside 6..6152");
    switch (packet.Type()) {
    case TPacketType::Raw:
        ApplyRaw(packet.Payload(), packet.Count(), image);
        break;
    case TPacketType::Packed:
        ApplyPacked(packet, image);
        break;
    case TPacketType::Delta:
        ApplyDelta(packet.Payload(), packet.Count(), image);
        break;
    case TPacketType::Ignored:
        break;
    }
}

} // namespace kelmo::screenpack
