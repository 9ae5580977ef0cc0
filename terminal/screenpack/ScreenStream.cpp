/*
 * Replays a recorded screen stream by feeding it to a packet assembler and applying each complete
 * packet to one screen image. It also renders the image's 25 rows as text or as hexadecimal
 * attributes. Errors from assembling or applying are rethrown with the packet's number, counted
 * from 1, and the stream offset where that packet began.
 */
#include "terminal/screenpack/ScreenStream.h"

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/Cp852.h"
#include "terminal/screenpack/TPacketAssembler.h"

namespace kelmo::screenpack {

namespace {

[[noreturn]] void Fail(std::size_t packetNumber, std::size_t offset, const std::string& why) {
    throw EMalformedScreenPacket("packet " + std::to_string(packetNumber) + " at offset " + std::to_string(offset) +
                                 ": " + why);
}

} // namespace

TStreamReplay ReplayScreenStream(std::span<const std::uint8_t> stream) {
    TStreamReplay replay;
    TPacketAssembler assembler;
    std::size_t pos = 0;
    std::size_t packetStart = 0;
    while (pos < stream.size()) {
        try {
            // Feed stops at the end of each packet, so the loop feeds the remaining bytes again
            // once the packet is handled.
            pos += assembler.Feed(stream.subspan(pos));
        } catch (const EMalformedScreenPacket& e) {
            Fail(replay.Packets + 1, packetStart, e.what());
        }
        // Bytes after the marker are never fed.
        if (assembler.EndOfSession()) {
            replay.EndOfSession = true;
            return replay;
        }
        // This happens only when Feed took all the remaining bytes, so the loop ends next.
        if (!assembler.HasPacket())
            continue;
        try {
            ApplyScreenPacket(assembler.Packet(), replay.Image);
        } catch (const EMalformedScreenPacket& e) {
            Fail(replay.Packets + 1, packetStart, e.what());
        }
        // The cursor is read before TakePacket, because the next Feed writes the following packet
        // into the same buffer.
        replay.CursorColumn = assembler.Packet().CursorColumn();
        replay.CursorRow = assembler.Packet().CursorRow();
        ++replay.Packets;
        assembler.TakePacket();
        // The next packet begins where Feed stopped, which is the end of this one.
        packetStart = pos;
    }
    // Received is nonzero only while a packet is partly in. A recording cut inside a packet
    // therefore fails, while one cut between packets does not.
    if (assembler.Received() > 0)
        Fail(replay.Packets + 1, packetStart, "malformed screen packet: the recording ends inside it");
    return replay;
}

std::string ScreenRowsUtf8(const TScreenImage& image) {
    std::string text;
    for (std::size_t row = 0; row < kScreenRows; ++row) {
        std::string line;
        for (std::size_t column = 0; column < kScreenColumns; ++column)
            AppendUtf8(line, Cp852ToUnicode(CellCharacter(image.At(column, row))));
        // For an all-blank line, find_last_not_of gives npos, and npos + 1 wraps to 0, which
        // empties the line.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        text += '\n';
    }
    return text;
}

std::string ScreenAttributesHex(const TScreenImage& image) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Two digits per cell plus one newline per row.
    text.reserve(kScreenRows * (2 * kScreenColumns + 1));
    for (std::size_t row = 0; row < kScreenRows; ++row) {
        for (std::size_t column = 0; column < kScreenColumns; ++column) {
            const std::uint8_t attr = CellAttribute(image.At(column, row));
            text += kHex[attr >> 4];
            text += kHex[attr & 0x0F];
        }
        text += '\n';
    }
    return text;
}

} // namespace kelmo::screenpack
