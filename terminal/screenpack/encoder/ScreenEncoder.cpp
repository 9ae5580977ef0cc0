/*
 * Turns a previous/next image pair into one packet and picks the shortest form. Raw packets copy
 * cells of next. Delta and packed packets carry the XOR difference of the two images. The packed
 * path splits the 2000 displayed difference words into a character half and an attribute half. It
 * then chooses a 14-byte code table and writes a nibble stream through NibbleWriter. Delta and
 * packed return nothing when their output does not fit a packet.
 */
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include "terminal/screenpack/ApplyScreenPacket.h"

#include <algorithm>
#include <stdexcept>

namespace kelmo::screenpack {

namespace {

constexpr std::size_t kMaxNibbles = 0x0FFF;
constexpr std::size_t kMaxRun = 0x0FFF; // both the 12-bit count of a nibble run and of a delta run

// Length counts the 6 header bytes plus the payload; MakePacketHeader cuts count to 12 bits.
TScreenPacket NewPacket(TPacketType type, std::size_t count, std::size_t payloadBytes, const TPacketFrame& frame) {
    TScreenPacket packet;
    packet.SetLength(static_cast<std::uint16_t>(kPacketHeaderBytes + payloadBytes));
    packet.SetHeader(MakePacketHeader(type, static_cast<unsigned>(count), frame.StationCodePage));
    packet.SetCursor(frame.CursorColumn, frame.CursorRow);
    return packet;
}

// XOR is its own inverse, so previous ^ diff gives next cell by cell; equal cells give 0.
std::array<std::uint16_t, kImageCells> Difference(const TScreenImage& previous, const TScreenImage& next) {
    std::array<std::uint16_t, kImageCells> diff;
    for (std::size_t i = 0; i < kImageCells; ++i)
        diff[i] = static_cast<std::uint16_t>(previous.Cells[i] ^ next.Cells[i]);
    return diff;
}

// Counts values equal to values[from], stopping at limit or at the span end; the result is at
// least 1 whenever from < size.
template <typename T> std::size_t RunLength(std::span<const T> values, std::size_t from, std::size_t limit) {
    std::size_t end = from + 1;
    while (end < values.size() && end - from < limit && values[end] == values[from])
        ++end;
    return end - from;
}

// Nibbles taken by a run count: 2..15 fit the count nibble itself; others need the 8- or 12-bit form.
std::size_t CountNibbles(std::size_t count) {
    // Counts 0 and 1 fall to the 8-bit form, 3 nibbles.
    if (count >= 2 && count <= 15)
        return 1;
    return count <= 0xFF ? 3 : 4;
}

class NibbleWriter {
public:
    explicit NibbleWriter(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }

    std::size_t Count() const { return count_; }

    // From an even count, the nibble opens a new byte in its high half; e.g. Put(0xA) then
    // Put(0x3) yields byte 0xA3.
    void Put(unsigned nibble) {
        if (count_ % 2 == 0)
            out_.push_back(static_cast<std::uint8_t>((nibble & 0x0F) << 4));
        else
            out_.back() = static_cast<std::uint8_t>(out_.back() | (nibble & 0x0F));
        ++count_;
    }
    void PutByte(unsigned byte) {
        Put(byte >> 4);
        Put(byte);
    }
    // Three forms: 2..15 as one nibble; 0 then a byte for 0, 1 and 16..255; 1 then 12 bits. E.g.
    // 300 = 0x12C gives nibbles 1, 1, 2, C.
    void PutCount(std::size_t count) {
        if (count >= 2 && count <= 15) {
            Put(static_cast<unsigned>(count));
        } else if (count <= 0xFF) {
            Put(0);
            PutByte(static_cast<unsigned>(count));
        } else {
            Put(1);
            Put(static_cast<unsigned>(count >> 8));
            PutByte(static_cast<unsigned>(count & 0xFF));
        }
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t count_ = 0;
};

struct TableIndex {
    std::array<int, 256> shortCode; // 0..12, or -1
    std::array<int, 256> runValue;  // 0..13, or -1
};

TableIndex IndexTable(const std::array<std::uint8_t, 14>& table) {
    TableIndex index;
    index.shortCode.fill(-1);
    index.runValue.fill(-1);
    // Walking down from 13 lets the lowest index win when a byte appears twice. Index 13 is only a
    // run value, so it never gets a short code.
    for (int i = 13; i >= 0; --i) {
        index.runValue[table[static_cast<std::size_t>(i)]] = i;
        if (i <= 12)
            index.shortCode[table[static_cast<std::size_t>(i)]] = i;
    }
    return index;
}

std::size_t RepeatedRunNibbles(std::size_t length, int runValue) {
    // Marker 14, then the count, then the value: one nibble when it is in the table, else 15 and
    // the byte.
    return 1 + CountNibbles(length) + (runValue >= 0 ? 1 : 3);
}

std::size_t LiteralNibbles(std::size_t length) {
    // Three or more bytes go as marker 13, the count and two nibbles each; fewer go as 15 plus the
    // byte, three nibbles each.
    return length >= 3 ? 1 + CountNibbles(length) + 2 * length : 3 * length;
}

} // namespace

TScreenPacket EncodeRawPacket(const TScreenImage& next, std::size_t firstCell, std::size_t cellCount,
                              const TPacketFrame& frame) {
    // Written as a subtraction so a huge cellCount cannot overflow the sum.
    if (firstCell > kImageCells || cellCount > kImageCells - firstCell)
        throw std::out_of_range("raw packet cells outside the screen image");
    // An empty raw packet still needs a Count that fits 12 bits.
    const std::size_t count = cellCount == 0 ? 0 : firstCell;
    TScreenPacket packet = NewPacket(TPacketType::Raw, count, 2 * cellCount, frame);
    for (std::size_t c = 0; c < cellCount; ++c)
        packet.SetWord(kPacketHeaderBytes + 2 * c, next.Cells[firstCell + c]);
    return packet;
}

TScreenPacket EncodeRawChange(const TScreenImage& previous, const TScreenImage& next, const TPacketFrame& frame) {
    std::size_t first = 0;
    while (first < kImageCells && previous.Cells[first] == next.Cells[first])
        ++first;
    if (first == kImageCells)
        return EncodeRawPacket(next, 0, 0, frame);
    std::size_t last = kImageCells - 1;
    // This loop ends because cell first is known to differ.
    while (previous.Cells[last] == next.Cells[last])
        --last;
    return EncodeRawPacket(next, first, last - first + 1, frame);
}

std::optional<TScreenPacket> EncodeDeltaPacket(const TScreenImage& previous, const TScreenImage& next,
                                               const TPacketFrame& frame) {
    const auto diff = Difference(previous, next);
    const std::span<const std::uint16_t> cells(diff);
    std::size_t first = 0;
    while (first < kImageCells && diff[first] == 0)
        ++first;
    if (first == kImageCells)
        return NewPacket(TPacketType::Delta, 0, 0, frame);
    std::size_t end = kImageCells;
    while (diff[end - 1] == 0)
        --end;

    std::vector<std::uint16_t> words;
    for (std::size_t i = first; i < end;) {
        const std::uint16_t value = diff[i];
        // Runs stop at end, so trailing zero words are never sent.
        const std::size_t run = RunLength(cells.first(end), i, kMaxRun);
        // A lone word below C000h stands for itself; anything else needs the run prefix.
        if (run == 1 && value < 0xC000) {
            words.push_back(value);
        } else {
            // run is at most 0x0FFF, so it fits the low 12 bits under the prefix; e.g. five equal
            // words 0x0720 become C005h 0720h.
            words.push_back(static_cast<std::uint16_t>(0xC000 | run));
            words.push_back(value);
        }
        i += run;
    }
    // Differences that rarely repeat can exceed the buffer; returning nothing lets
    // EncodeSmallestPacket use another type.
    if (kPacketHeaderBytes + 2 * words.size() > kMaxPacketBytes)
        return std::nullopt;
    TScreenPacket packet = NewPacket(TPacketType::Delta, first, 2 * words.size(), frame);
    for (std::size_t j = 0; j < words.size(); ++j)
        packet.SetWord(kPacketHeaderBytes + 2 * j, words[j]);
    return packet;
}

std::array<std::uint8_t, 14> ChooseCodeTable(std::span<const std::uint8_t> bytes) {
    // What a short code saves: two nibbles for each occurrence outside a long run, two for each long run.
    std::array<std::size_t, 256> score{};
    std::array<bool, 256> present{};
    for (std::size_t p = 0; p < bytes.size();) {
        const std::size_t run = RunLength(bytes, p, kMaxRun);
        // A run of 3 or more is sent as one run whatever its length, so it scores once.
        score[bytes[p]] += run >= 3 ? 1 : run;
        present[bytes[p]] = true;
        p += run;
    }
    std::array<std::uint8_t, 256> order;
    for (unsigned b = 0; b < 256; ++b)
        order[b] = static_cast<std::uint8_t>(b);
    // Bytes that occur come first, then the higher scores. The stable sort keeps ascending byte
    // order among ties, so absent bytes fill any spare slots.
    std::stable_sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) {
        if (present[a] != present[b])
            return present[a];
        return score[a] > score[b];
    });
    std::array<std::uint8_t, 14> table;
    std::copy_n(order.begin(), table.size(), table.begin());
    return table;
}

std::size_t PackNibbles(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 14>& table,
                        std::vector<std::uint8_t>& stream) {
    const TableIndex index = IndexTable(table);
    NibbleWriter out(stream);
    // A run is used only when it is at least 2 long and strictly cheaper than sending its bytes
    // singly. E.g. five zero bytes, where 0 has a short code and a run value, cost 5 nibbles alone
    // but 3 as a run.
    auto worthARun = [&](std::size_t p, std::size_t run) {
        const std::uint8_t b = bytes[p];
        const std::size_t alone = index.shortCode[b] >= 0 ? run : LiteralNibbles(run);
        return run >= 2 && RepeatedRunNibbles(run, index.runValue[b]) < alone;
    };

    for (std::size_t p = 0; p < bytes.size();) {
        const std::uint8_t b = bytes[p];
        const std::size_t run = RunLength(bytes, p, kMaxRun);
        if (worthARun(p, run)) {
            out.Put(14);
            out.PutCount(run);
            if (index.runValue[b] >= 0) {
                out.Put(static_cast<unsigned>(index.runValue[b]));
            } else {
                out.Put(15);
                out.PutByte(b);
            }
            p += run;
        } else if (index.shortCode[b] >= 0) {
            out.Put(static_cast<unsigned>(index.shortCode[b]));
            ++p;
        } else {
            // Bytes without a short code go out together, until one has a code or starts a run worth making.
            std::size_t end = p + 1;
            // Stops at kMaxRun bytes so that the count still fits 12 bits.
            while (end < bytes.size() && end - p < kMaxRun && index.shortCode[bytes[end]] < 0 &&
                   !worthARun(end, RunLength(bytes, end, kMaxRun)))
                ++end;
            const std::size_t length = end - p;
            if (length >= 3) {
                out.Put(13);
                out.PutCount(length);
            }
            for (std::size_t q = p; q < end; ++q) {
                // Groups of one or two skip the 13 header and prefix each byte with 15.
                if (length < 3)
                    out.Put(15);
                out.PutByte(bytes[q]);
            }
            p = end;
        }
    }
    return out.Count();
}

std::optional<TScreenPacket> EncodePackedPacket(const TScreenImage& previous, const TScreenImage& next,
                                                const TPacketFrame& frame) {
    const auto diff = Difference(previous, next);
    // The packed form covers only cells 0..1999, so any change in cells 2000..3072 rules it out.
    for (std::size_t k = kScreenCells; k < kImageCells; ++k)
        if (diff[k] != 0)
            return std::nullopt;
    // Characters go to bytes 0..1999 and attributes to 2000..3999, the same layout as the unpack
    // buffer.
    std::array<std::uint8_t, 2 * kScreenCells> bytes;
    for (std::size_t k = 0; k < kScreenCells; ++k) {
        bytes[k] = CellCharacter(diff[k]);
        bytes[kScreenCells + k] = CellAttribute(diff[k]);
    }
    const auto table = ChooseCodeTable(bytes);
    std::vector<std::uint8_t> stream;
    const std::size_t nibbles = PackNibbles(bytes, table, stream);
    // Count holds at most 4095 nibbles, and the stream must also fit the packet buffer.
    if (nibbles > kMaxNibbles || kNibbleStreamOffset + stream.size() > kMaxPacketBytes)
        return std::nullopt;
    TScreenPacket packet = NewPacket(TPacketType::Packed, nibbles, table.size() + stream.size(), frame);
    std::copy(table.begin(), table.end(), packet.Bytes.begin() + kCodeTableOffset);
    std::copy(stream.begin(), stream.end(), packet.Bytes.begin() + kNibbleStreamOffset);
    return packet;
}

TScreenPacket EncodeSmallestPacket(const TScreenImage& previous, const TScreenImage& next, const TPacketFrame& frame) {
    TScreenPacket best = EncodeRawChange(previous, next, frame);
    // The comparison is strict, so on equal lengths raw wins, and delta wins over packed.
    for (const auto& candidate : {EncodeDeltaPacket(previous, next, frame), EncodePackedPacket(previous, next, frame)})
        if (candidate && candidate->Length() < best.Length())
            best = *candidate;
    return best;
}

void AppendPacket(std::vector<std::uint8_t>& stream, const TScreenPacket& packet) {
    // Wire is empty for an invalid Length, so such a packet appends nothing.
    const auto wire = packet.Wire();
    stream.insert(stream.end(), wire.begin(), wire.end());
}

void AppendEndOfSession(std::vector<std::uint8_t>& stream) {
    // The two 0xFF bytes read as a Length of 0xFFFF, the end marker.
    stream.push_back(0xFF);
    stream.push_back(0xFF);
}

} // namespace kelmo::screenpack
