#include "terminal/screenpack/ApplyScreenPacket.h"

#include <bit>
#include <cstring>
#include <string>

namespace kelmo::screenpack {

namespace {

[[noreturn]] void Malformed(const std::string& why) {
    throw EMalformedScreenPacket("malformed screen packet: " + why);
}

class NibbleReader {
public:
    explicit NibbleReader(std::span<const std::uint8_t> stream) : stream_(stream) {}

    unsigned Position() const { return k_; }

    unsigned Next() {
        const std::size_t byte = k_ / 2;
        if (byte >= stream_.size())
            Malformed("nibble stream runs past the end of the packet");
        const unsigned value = (k_ % 2 == 0) ? (stream_[byte] >> 4) : (stream_[byte] & 0x0Fu);
        ++k_;
        return value;
    }

    unsigned NextByte() {
        const unsigned high = Next();
        return high * 16 + Next();
    }

    // A count nibble of 2..15 is the count itself; 0 and 1 announce an 8-bit and a 12-bit count.
    unsigned NextCount() {
        const unsigned c = Next();
        if (c == 0)
            return NextByte();
        if (c == 1) {
            const unsigned high = Next();
            return high * 256 + NextByte();
        }
        return c;
    }

private:
    std::span<const std::uint8_t> stream_;
    unsigned k_ = 0;
};

class ByteWriter {
public:
    explicit ByteWriter(std::span<std::uint8_t> output) : output_(output) {}

    std::size_t Written() const { return o_; }

    void Put(std::uint8_t value) {
        if (o_ >= output_.size())
            Malformed("unpacked screen overflows the work area");
        output_[o_++] = value;
    }

    void Put(std::uint8_t value, std::size_t times) {
        if (times > output_.size() - o_)
            Malformed("unpacked screen overflows the work area");
        std::memset(output_.data() + o_, value, times);
        o_ += times;
    }

private:
    std::span<std::uint8_t> output_;
    std::size_t o_ = 0;
};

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
    // Unpacked over a copy of the kept work area: bytes the stream does not reach keep the previous packed screen's
    // values (the sender relies on that), and a rejected packet leaves the work area as it was.
    TUnpackBuffer work = image.UnpackBuffer;
    const auto stream =
        std::span<const std::uint8_t>(packet.Bytes).subspan(kNibbleStreamOffset, packet.Length() - kNibbleStreamOffset);
    UnpackNibbles(stream, work, table, packet.Count());
    image.UnpackBuffer = work;
    for (std::size_t k = 0; k < kScreenCells; ++k)
        image.Cells[k] ^= static_cast<std::uint16_t>(work[k] | (work[kScreenCells + k] << 8));
}

} // namespace

std::size_t UnpackNibbles(std::span<const std::uint8_t> stream, std::span<std::uint8_t> output, const TCodeTable& table,
                          unsigned nibbleCount) {
    NibbleReader in(stream);
    ByteWriter out(output);
    while (in.Position() < nibbleCount) {
        const unsigned t = in.Next();
        if (t <= 12) {
            out.Put(table[t]);
        } else if (t == 13) {
            for (unsigned c = in.NextCount(); c > 0; --c)
                out.Put(static_cast<std::uint8_t>(in.NextByte()));
        } else if (t == 14) {
            const unsigned c = in.NextCount();
            const unsigned v = in.Next();
            if (v == 14)
                Malformed("repeated-byte run uses code 14");
            const auto value = static_cast<std::uint8_t>(v == 15 ? in.NextByte() : table[v]);
            out.Put(value, c);
        } else {
            out.Put(static_cast<std::uint8_t>(in.NextByte()));
        }
    }
    return out.Written();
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
