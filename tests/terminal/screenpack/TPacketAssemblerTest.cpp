/*
 * Checks TPacketAssembler, which cuts a byte stream into screen packets. Whatever the size of the
 * pieces it is fed, it must yield exactly the packets that were sent and stop at the
 * end-of-session marker. It must reject impossible lengths from the length field alone and drop a
 * partial packet on Reset. TScreenPacket::FromWire is checked against the same length rules.
 */
#include "terminal/screenpack/TPacketAssembler.h"

#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelmo::screenpack {
namespace {

// Three packets of different types, then the end-of-session marker and one stray byte the
// assembler must leave unread.
std::vector<std::uint8_t> ThreePacketStream(std::vector<TScreenPacket>& sent) {
    const TScreenImage editor = EditorScreen();
    TScreenImage moved = editor;
    moved.At(0, 0) = MakeCell('Z', 0x4F);
    sent = {EncodeRawPacket(editor, 0, 2000), *EncodePackedPacket(editor, DirectoryListingScreen()),
            *EncodeDeltaPacket(editor, moved)};
    std::vector<std::uint8_t> stream;
    for (const auto& p : sent)
        AppendPacket(stream, p);
    AppendEndOfSession(stream);
    stream.push_back(0x12); // after the marker: never read
    return stream;
}

// Feeds the stream in pieces of the given sizes (cycled) and collects the packets.
std::vector<TScreenPacket> Assemble(const std::vector<std::uint8_t>& stream, const std::vector<std::size_t>& pieces,
                                    bool& ended, std::size_t& consumed) {
    TPacketAssembler assembler;
    std::vector<TScreenPacket> got;
    std::size_t pos = 0;
    // Stops at the end of the data or as soon as the assembler reports the end of session, so the
    // byte after the marker is never fed.
    for (std::size_t n = 0; pos < stream.size() && !assembler.EndOfSession(); ++n) {
        // The piece size cycles through the list and is clipped to what is left of the stream.
        const std::size_t size = std::min(pieces[n % pieces.size()], stream.size() - pos);
        std::span<const std::uint8_t> piece(stream.data() + pos, size);
        // One socket event: everything in it is consumed, packet after packet.
        while (!piece.empty() && !assembler.EndOfSession()) {
            // Feed returns how many bytes it took, and the loop feeds the rest of the piece again,
            // so Feed may take fewer bytes than given, as when a packet ends inside the piece.
            const std::size_t taken = assembler.Feed(piece);
            pos += taken;
            piece = piece.subspan(taken);
            if (assembler.HasPacket()) {
                got.push_back(assembler.Packet());
                assembler.TakePacket();
            }
        }
    }
    ended = assembler.EndOfSession();
    consumed = pos;
    return got;
}

TEST(TPacketAssembler, SplitsAStreamWhateverThePieces) {
    std::vector<TScreenPacket> sent;
    const auto stream = ThreePacketStream(sent);
    std::mt19937 rng(9);
    std::vector<std::size_t> randomPieces(50);
    for (auto& p : randomPieces)
        p = 1 + rng() % 700;
    for (const auto& pieces : {std::vector<std::size_t>{1}, std::vector<std::size_t>{stream.size()},
                               std::vector<std::size_t>{2, 3, 4097}, randomPieces}) {
        bool ended = false;
        std::size_t consumed = 0;
        const auto got = Assemble(stream, pieces, ended, consumed);
        ASSERT_EQ(got.size(), sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const auto a = got[i].Wire();
            const auto b = sent[i].Wire();
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << i;
        }
        EXPECT_TRUE(ended);
        // Everything up to and including the marker is consumed; the trailing byte is not.
        EXPECT_EQ(consumed, stream.size() - 1);
    }
}

TEST(TPacketAssembler, RejectsLengthsThatCannotBeAPacket) {
    // Only four bytes are fed, so the length is judged before any body arrives; 0, 1 and 5 are
    // below the six-byte packet accepted in the next test.
    for (std::uint16_t length : {0, 1, 5, 6153, 0xFFFE}) {
        TPacketAssembler assembler;
        const std::uint8_t bytes[] = {static_cast<std::uint8_t>(length & 0xFF), static_cast<std::uint8_t>(length >> 8),
                                      0, 0};
        EXPECT_THROW(assembler.Feed(bytes), EMalformedScreenPacket) << length;
        EXPECT_FALSE(assembler.HasPacket());
    }
}

TEST(TPacketAssembler, SmallestAndLargestPackets) {
    // The smallest accepted packet is six bytes and the largest kMaxPacketBytes; the rest of each
    // packet is zeros.
    for (std::size_t length : {std::size_t{6}, kMaxPacketBytes}) {
        std::vector<std::uint8_t> bytes(length, 0);
        bytes[0] = static_cast<std::uint8_t>(length & 0xFF);
        bytes[1] = static_cast<std::uint8_t>(length >> 8);
        TPacketAssembler assembler;
        EXPECT_EQ(assembler.Feed(bytes), length);
        EXPECT_TRUE(assembler.HasPacket());
        EXPECT_EQ(assembler.Packet().Length(), length);
    }
}

TEST(TPacketAssembler, ResetForgetsAPartialPacket) {
    TPacketAssembler assembler;
    const std::uint8_t partial[] = {20, 0, 1, 2};
    assembler.Feed(partial);
    // Received counts the bytes of the unfinished packet, here all four.
    EXPECT_EQ(assembler.Received(), 4u);
    assembler.Reset();
    EXPECT_EQ(assembler.Received(), 0u);
    const std::uint8_t whole[] = {6, 0, 0, 0xC0, 0, 0};
    // After Reset these bytes start a new packet from its own length field.
    assembler.Feed(whole);
    EXPECT_TRUE(assembler.HasPacket());
    EXPECT_EQ(assembler.Packet().Type(), TPacketType::Ignored);
}

TEST(TScreenPacket, FromWireChecksTheLength) {
    const std::vector<std::uint8_t> good = {6, 0, 0, 0, 1, 2};
    // The cursor is the little-endian word in bytes 4 and 5: 0x02 high, 0x01 low.
    EXPECT_EQ(TScreenPacket::FromWire(good).Cursor(), 0x0201);
    // The length field must match the data: 7 declared over 6 bytes, 5 below the minimum, or a
    // single byte with no whole length field.
    EXPECT_THROW(TScreenPacket::FromWire(std::vector<std::uint8_t>{7, 0, 0, 0, 1, 2}), EMalformedScreenPacket);
    EXPECT_THROW(TScreenPacket::FromWire(std::vector<std::uint8_t>{5, 0, 0, 0, 1}), EMalformedScreenPacket);
    EXPECT_THROW(TScreenPacket::FromWire(std::vector<std::uint8_t>{6}), EMalformedScreenPacket);
}

} // namespace
} // namespace kelmo::screenpack
