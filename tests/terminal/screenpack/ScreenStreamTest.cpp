/*
 * Builds short recordings of screen packets with the encoder and checks that ReplayScreenStream
 * rebuilds the final screen, counts the packets and stops at the end-of-session marker. It also
 * checks that a malformed packet is reported with its number and byte offset. The last test checks
 * the two text dumps of an image: one UTF-8 line per row and one line of hex attributes per row.
 */
#include "terminal/screenpack/ScreenStream.h"

#include "terminal/screenpack/EMalformedScreenPacket.h"
#include "terminal/screenpack/encoder/SampleScreens.h"
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include <gtest/gtest.h>

namespace kelmo::screenpack {
namespace {

// The same screen reached through all three packet types.
std::vector<std::uint8_t> ThreeTypeStream(TScreenImage& finalImage) {
    // Three screens in sequence: the listing, then a prompt typed on the bottom row, then "/w"
    // added, each packet taking the previous screen to the next.
    const TScreenImage listing = DirectoryListingScreen();
    TScreenImage edited = listing;
    PutText(edited, 1, 23, "C:\\FINANSE>dir", 0x07);
    TScreenImage typed = edited;
    PutText(typed, 15, 23, "/w", 0x07);
    std::vector<std::uint8_t> stream;
    AppendPacket(stream, *EncodePackedPacket(TScreenImage{}, listing, {0, 0, false}));
    AppendPacket(stream, *EncodeDeltaPacket(listing, edited, {15, 23, false}));
    AppendPacket(stream, EncodeRawChange(edited, typed, {17, 23, false}));
    finalImage = typed;
    return stream;
}

TEST(ReplayScreenStream, AppliesEveryPacketToAZeroedImage) {
    TScreenImage expected;
    auto stream = ThreeTypeStream(expected);
    const auto replay = ReplayScreenStream(stream);
    EXPECT_EQ(replay.Image.Cells, expected.Cells);
    EXPECT_EQ(replay.Packets, 3u);
    EXPECT_FALSE(replay.EndOfSession);
    // The cursor reported is the one carried by the last packet, the raw change.
    EXPECT_EQ(replay.CursorColumn, 17);
    EXPECT_EQ(replay.CursorRow, 23);

    AppendEndOfSession(stream);
    AppendPacket(stream, EncodeRawPacket(TScreenImage{}, 0, 2000)); // after the marker: not applied
    const auto ended = ReplayScreenStream(stream);
    EXPECT_TRUE(ended.EndOfSession);
    EXPECT_EQ(ended.Image.Cells, expected.Cells);
}

TEST(ReplayScreenStream, NamesTheBadPacket) {
    TScreenImage expected;
    auto stream = ThreeTypeStream(expected);
    const std::size_t goodBytes = stream.size();
    stream.insert(stream.end(), {8, 0, 0x00, 0x8C, 0, 0, 1, 0});        // delta starting at cell 3072 + 1 word: fine
    stream.insert(stream.end(), {10, 0, 0x00, 0x8C, 0, 0, 1, 0, 1, 0}); // two words from cell 3072: past the end
    try {
        ReplayScreenStream(stream);
        FAIL() << "accepted";
    } catch (const EMalformedScreenPacket& e) {
        // The two inserted packets are numbers 4 and 5, and the first is 8 bytes long, so the bad
        // one starts 8 bytes past the good stream.
        EXPECT_NE(std::string(e.what()).find("packet 5 at offset " + std::to_string(goodBytes + 8)), std::string::npos)
            << e.what();
    }
}

TEST(ReplayScreenStream, RecordingEndingInsideAPacketIsMalformed) {
    TScreenImage expected;
    auto stream = ThreeTypeStream(expected);
    // Dropping the last byte leaves the final packet shorter than its length field says.
    stream.resize(stream.size() - 1);
    EXPECT_THROW(ReplayScreenStream(stream), EMalformedScreenPacket);
    // One byte is not a whole length field, and a declared length of 3 is below the six bytes of
    // the smallest packet.
    EXPECT_THROW(ReplayScreenStream(std::vector<std::uint8_t>{7}), EMalformedScreenPacket);
    EXPECT_THROW(ReplayScreenStream(std::vector<std::uint8_t>{3, 0, 0}), EMalformedScreenPacket);
    EXPECT_EQ(ReplayScreenStream(std::vector<std::uint8_t>{}).Packets, 0u);
}

TEST(ScreenText, RowsAndAttributes) {
    TScreenImage image;
    PutText(image, 0, 0, "╔═ Zażółć ═╗", 0x1F);
    PutText(image, 79, 24, "x", 0xA5);
    const std::string rows = ScreenRowsUtf8(image);
    EXPECT_EQ(rows.substr(0, rows.find('\n')), "╔═ Zażółć ═╗");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 25);
    // The last row is 79 spaces, the x put at column 79, and its newline: 81 characters.
    EXPECT_EQ(rows.substr(rows.size() - 81), std::string(79, ' ') + "x\n");

    const std::string attrs = ScreenAttributesHex(image);
    // Each row is 80 attributes of two hex digits plus a newline: 161 characters.
    EXPECT_EQ(attrs.size(), 25u * 161u);
    EXPECT_EQ(attrs.substr(0, 6), "1F1F1F");
    EXPECT_EQ(attrs.substr(attrs.size() - 3), "A5\n");
}

} // namespace
} // namespace kelmo::screenpack
