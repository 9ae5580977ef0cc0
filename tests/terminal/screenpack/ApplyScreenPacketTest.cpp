/*
 * Checks how ApplyScreenPacket changes a TScreenImage for each packet type, using packets that
 * MakePacket builds from a type, a start count, a payload and, optionally, the code-page flag and
 * a forced length. Raw packets copy little-endian cell words, starting at the cell the count
 * names. Delta packets XOR words into cells, and a word at or above C000h is a run prefix that
 * takes the next word as its value. Packed packets carry a 14-byte code table and a stream counted
 * in nibbles; it is unpacked into a work area that is XORed over the screen's characters and
 * attributes and kept until the next packed packet or Clear. A malformed packet throws
 * EMalformedScreenPacket and leaves the cells and the work area as they were, but the flag is
 * already set.
 */
#include "terminal/screenpack/ApplyScreenPacket.h"

#include "tests/support/PacketBuilder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <string>

namespace kelmo::screenpack {
namespace {

using testing::MakePacket;
using testing::Nibbles;
using testing::PackedPayload;
using testing::Words;

// An image with a distinct value in every cell, so that any stray write shows.
TScreenImage Patterned() {
    TScreenImage image;
    for (std::size_t i = 0; i < kImageCells; ++i)
        image.Cells[i] = static_cast<std::uint16_t>(i * 7 + 0x1000);
    return image;
}

TEST(ApplyRaw, CopiesCellsFromCount) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // Count 10 names the first cell written, so the two words land in cells 10 and 11, and cells 9
    // and 12 must keep the pattern.
    ApplyScreenPacket(MakePacket(TPacketType::Raw, 10, Words({0x1F41, 0x1F42})), image);
    EXPECT_EQ(image.Cells[10], 0x1F41);
    EXPECT_EQ(image.Cells[11], 0x1F42);
    EXPECT_EQ(image.Cells[9], before.Cells[9]);
    EXPECT_EQ(image.Cells[12], before.Cells[12]);
}

TEST(ApplyRaw, OddPayloadEndsInLowByteOfACell) {
    TScreenImage image = Patterned();
    // With an odd payload, bytes 41h and 07h fill cell 10 as 0741h, and the lone 42h replaces only
    // the low byte of cell 11.
    const std::uint16_t keptHigh = image.Cells[11] & 0xFF00;
    ApplyScreenPacket(MakePacket(TPacketType::Raw, 10, {0x41, 0x07, 0x42}), image);
    EXPECT_EQ(image.Cells[10], 0x0741);
    EXPECT_EQ(image.Cells[11], keptHigh | 0x42);
}

TEST(ApplyRaw, ReachesTheLastCellButNotBeyond) {
    TScreenImage image;
    // Cell 3072 is the last in the image, so a single word at count 3072 is the furthest raw write
    // that fits.
    ApplyScreenPacket(MakePacket(TPacketType::Raw, 3072, Words({0xABCD})), image);
    EXPECT_EQ(image.Cells[3072], 0xABCD);

    const TScreenImage before = image;
    // Each of these reaches cell 3073: a second word, a third byte landing in its low half, or
    // 6148 bytes from cell 0, which is one cell more than the 6146 bytes that fill the image.
    EXPECT_THROW(ApplyScreenPacket(MakePacket(TPacketType::Raw, 3072, Words({1, 2})), image), EMalformedScreenPacket);
    EXPECT_THROW(ApplyScreenPacket(MakePacket(TPacketType::Raw, 3072, {1, 2, 3}), image), EMalformedScreenPacket);
    EXPECT_THROW(ApplyScreenPacket(MakePacket(TPacketType::Raw, 0, std::vector<std::uint8_t>(6146 + 2, 1)), image),
                 EMalformedScreenPacket);
    // The image still equals the copy taken after the valid write, so none of the rejected packets
    // wrote anything.
    EXPECT_EQ(image, before);
}

TEST(ApplyRaw, FullImageFromCellZero) {
    TScreenImage image;
    std::vector<std::uint8_t> payload(6146);
    // iota wraps at 256, so byte 6144 is 0 and byte 6145 is 1, and the last cell must read 0x0100.
    std::iota(payload.begin(), payload.end(), std::uint8_t{0});
    ApplyScreenPacket(MakePacket(TPacketType::Raw, 0, payload), image);
    EXPECT_EQ(image.Cells[3072], payload[6144] | (payload[6145] << 8));
}

TEST(ApplyRaw, EmptyPayloadWithCountPastImageChangesNothing) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // An empty payload writes no cell, so a start far past the image is not rejected.
    ApplyScreenPacket(MakePacket(TPacketType::Raw, 4000, {}), image);
    EXPECT_EQ(image.Cells, before.Cells);
}

TEST(ApplyDelta, XorsWordsAndRuns) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // From count 5: 0101h goes into cell 5, then C003h is a run of 3 that XORs 2020h into cells 6
    // to 8, then 0042h goes into cell 9.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 5, Words({0x0101, 0xC003, 0x2020, 0x0042})), image);
    EXPECT_EQ(image.Cells[5], before.Cells[5] ^ 0x0101);
    for (std::size_t i = 6; i < 9; ++i)
        EXPECT_EQ(image.Cells[i], before.Cells[i] ^ 0x2020) << i;
    EXPECT_EQ(image.Cells[9], before.Cells[9] ^ 0x0042);
    EXPECT_EQ(image.Cells[10], before.Cells[10]);
    EXPECT_EQ(image.Cells[4], before.Cells[4]);
}

TEST(ApplyDelta, PrefixWithCountZeroConsumesItsValueAndChangesNothing) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // C000h is a run of 0 that still consumes 1234h as its value, so the next word, 0042h, lands
    // on cell 20 itself.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 20, Words({0xC000, 0x1234, 0x0042})), image);
    EXPECT_EQ(image.Cells[20], before.Cells[20] ^ 0x0042);
    EXPECT_EQ(image.Cells[21], before.Cells[21]);
}

TEST(ApplyDelta, ZeroWordAdvancesOneCell) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // A zero word XORs nothing but still moves the index, so 0x0041 lands in cell 1.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 0, Words({0x0000, 0x0041})), image);
    EXPECT_EQ(image.Cells[0], before.Cells[0]);
    EXPECT_EQ(image.Cells[1], before.Cells[1] ^ 0x0041);
}

TEST(ApplyDelta, ValueAboveC000NeedsTheRunForm) {
    TScreenImage image;
    // As a plain word, F00Dh would read as a run prefix, so it is sent as a one-cell run, C001h,
    // followed by the value.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 0, Words({0xC001, 0xF00D})), image);
    EXPECT_EQ(image.Cells[0], 0xF00D);
    EXPECT_EQ(image.Cells[1], 0);
}

TEST(ApplyDelta, OddTrailingByteIsIgnored) {
    TScreenImage image;
    auto payload = Words({0x0041});
    payload.push_back(0x55);
    // The trailing 55h is not a whole word, and it is dropped instead of being treated as
    // malformed.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 0, payload), image);
    EXPECT_EQ(image.Cells[0], 0x0041);
    EXPECT_EQ(image.Cells[1], 0);
}

TEST(ApplyDelta, LastCellIsReachable) {
    TScreenImage image;
    // A run of 3 from 3070 covers cells 3070, 3071 and 3072.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 3070, Words({0xC003, 0x0101})), image);
    EXPECT_EQ(image.Cells[3072], 0x0101);
    // Advancing past the end with a count-0 run writes nothing, so it is allowed.
    ApplyScreenPacket(MakePacket(TPacketType::Delta, 3073, Words({0xC000, 0x0101})), image);
}

// The name serves as the test name and is printed in failures through PrintTo.
struct MalformedCase {
    std::string name;
    TScreenPacket packet;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedPackets : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedPackets, AreRejectedAndLeaveTheCellsUnchanged) {
    TScreenImage image = Patterned();
    // Filling the work area with 5Ah lets the check below catch a packed packet that unpacked into
    // it before failing.
    image.UnpackBuffer.fill(0x5A);
    const TScreenImage before = image;
    EXPECT_THROW(ApplyScreenPacket(GetParam().packet, image), EMalformedScreenPacket);
    EXPECT_EQ(image.Cells, before.Cells);
    EXPECT_EQ(image.UnpackBuffer, before.UnpackBuffer);
}

// Code table of 14 bytes; a packed payload of 13 bytes is rejected below.
const std::vector<std::uint8_t> kTable(14, 'x');

// DeltaRunPasses3072 runs four cells from 3070 through 3073. PackedReadsPastPacket asks for 4
// nibbles from a one-byte stream that holds only 2. PackedOverflowsWorkArea asks for two runs of
// FFFh = 4095 bytes each. The length cases force the length field to 5, 0, 6153 or FFFFh.
INSTANTIATE_TEST_SUITE_P(
    Format, MalformedPackets,
    ::testing::Values(
        MalformedCase{"DeltaIndexPasses3072", MakePacket(TPacketType::Delta, 3072, Words({0x0001, 0x0001}))},
        MalformedCase{"DeltaRunPasses3072", MakePacket(TPacketType::Delta, 3070, Words({0xC004, 0x0001}))},
        MalformedCase{"DeltaCountPastImage", MakePacket(TPacketType::Delta, 4000, Words({0x0001}))},
        // Valid words first: the image must not be half changed.
        MalformedCase{"DeltaRunWithoutValue", MakePacket(TPacketType::Delta, 0, Words({0x0001, 0x0002, 0xC002}))},
        MalformedCase{"DeltaZeroWordPastImage", MakePacket(TPacketType::Delta, 3073, Words({0x0000}))},
        MalformedCase{"RawPastCell3072", MakePacket(TPacketType::Raw, 3000, std::vector<std::uint8_t>(148, 1))},
        MalformedCase{"PackedShorterThanTable", MakePacket(TPacketType::Packed, 0, std::vector<std::uint8_t>(13, 0))},
        MalformedCase{"PackedReadsPastPacket", MakePacket(TPacketType::Packed, 4, PackedPayload(kTable, {0x12}))},
        MalformedCase{"PackedCodeFourteen",
                      MakePacket(TPacketType::Packed, 3, PackedPayload(kTable, Nibbles({14, 2, 14})))},
        MalformedCase{"PackedOverflowsWorkArea",
                      MakePacket(TPacketType::Packed, 12,
                                 PackedPayload(kTable, Nibbles({14, 1, 0xF, 0xF, 0xF, 0, 14, 1, 0xF, 0xF, 0xF, 0})))},
        MalformedCase{"LengthBelowSix", MakePacket(TPacketType::Ignored, 0, {}, false, 5)},
        MalformedCase{"LengthZero", MakePacket(TPacketType::Raw, 0, {}, false, 0)},
        MalformedCase{"LengthAboveMaximum", MakePacket(TPacketType::Raw, 0, {}, false, 6153)},
        MalformedCase{"LengthIsEndMarker", MakePacket(TPacketType::Delta, 0, {}, false, 0xFFFF)}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// The flag comes from the packet whatever its type, and a packed packet still needs its code
// table, so it gets kTable with an empty stream.
TEST(ApplyScreenPacket, CodePageFlagComesFromEveryType) {
    for (TPacketType type : {TPacketType::Raw, TPacketType::Packed, TPacketType::Delta, TPacketType::Ignored}) {
        TScreenImage image;
        const auto payload = type == TPacketType::Packed ? PackedPayload(kTable, {}) : std::vector<std::uint8_t>{};
        ApplyScreenPacket(MakePacket(type, 0, payload, true), image);
        EXPECT_TRUE(image.StationCodePageFlag) << static_cast<int>(type);
        // The second packet clears the flag, which shows that the first result was not left over
        // from before.
        ApplyScreenPacket(MakePacket(type, 0, payload, false), image);
        EXPECT_FALSE(image.StationCodePageFlag) << static_cast<int>(type);
    }
}

TEST(ApplyScreenPacket, IgnoredTypeChangesNoCell) {
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // An ignored packet carries a count and a payload, yet only the flag changes.
    ApplyScreenPacket(MakePacket(TPacketType::Ignored, 5, Words({1, 2, 3}), true), image);
    EXPECT_EQ(image.Cells, before.Cells);
    EXPECT_TRUE(image.StationCodePageFlag);
}

TEST(ApplyScreenPacket, MalformedPacketStillSetsTheFlag) {
    TScreenImage image;
    // Count 4000 makes the packet malformed, but the flag is set before the packet is rejected.
    EXPECT_THROW(ApplyScreenPacket(MakePacket(TPacketType::Delta, 4000, Words({1}), true), image),
                 EMalformedScreenPacket);
    EXPECT_TRUE(image.StationCodePageFlag);
}

TEST(ApplyPacked, XorsCharactersAndAttributesOverTheWholeScreen) {
    // T[0] = 0x41 for 2000 characters, then T[1] = 0x1F for 2000 attributes.
    std::vector<std::uint8_t> table = {0x41, 0x1F};
    // Nibbles 7, D, 0 give 0x7D0 = 2000 for each run, and the twelve nibbles match the count of 12
    // passed to MakePacket.
    const auto stream = Nibbles({14, 1, 0x7, 0xD, 0x0, 0, 14, 1, 0x7, 0xD, 0x0, 1});
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 12, PackedPayload(table, stream)), image);
    // The first 2000 work bytes are characters and the next 2000 are attributes, so each screen
    // cell gets 41h in its low byte and 1Fh in its high byte.
    for (std::size_t k = 0; k < kScreenCells; ++k)
        ASSERT_EQ(image.Cells[k], before.Cells[k] ^ 0x1F41) << k;
    for (std::size_t k = kScreenCells; k < kImageCells; ++k)
        ASSERT_EQ(image.Cells[k], before.Cells[k]) << k;

    // A packed screen is a difference: the same packet again restores the image.
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 12, PackedPayload(table, stream)), image);
    EXPECT_EQ(image.Cells, before.Cells);
}

TEST(ApplyPacked, BytesTheStreamDoesNotReachLeaveTheirCells) {
    // Only 3 characters, unpacked over a new image's zeroed work area: the other characters and every attribute
    // keep their value.
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    // Count 3 reads the nibbles 14, 3, 0, which give three copies of table byte 01h, so only the
    // low bytes of cells 0 to 2 change.
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 3, PackedPayload({0x01}, Nibbles({14, 3, 0}))), image);
    EXPECT_EQ(image.Cells[0], before.Cells[0] ^ 0x0001);
    EXPECT_EQ(image.Cells[2], before.Cells[2] ^ 0x0001);
    EXPECT_EQ(image.Cells[3], before.Cells[3]);
}

TEST(ApplyPacked, BytesTheStreamDoesNotReachRepeatThePreviousPackedScreen) {
    // The work area is kept between packed screens: after a full screen of 0x1F41 differences, a stream of one
    // byte replaces only the first character byte and the rest of the previous difference is applied again.
    const auto full =
        MakePacket(TPacketType::Packed, 12,
                   PackedPayload({0x41, 0x1F}, Nibbles({14, 1, 0x7, 0xD, 0x0, 0, 14, 1, 0x7, 0xD, 0x0, 1})));
    TScreenImage image = Patterned();
    const TScreenImage before = image;
    ApplyScreenPacket(full, image);
    // One nibble puts 02h into work byte 0, and the rest still holds 41h and 1Fh, so cell 0 gets
    // 0x1F02 while every other screen cell gets 0x1F41 again, undoing the first packet.
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 1, PackedPayload({0x02}, Nibbles({0}))), image);
    EXPECT_EQ(image.Cells[0], before.Cells[0] ^ 0x1F41 ^ 0x1F02);
    for (std::size_t k = 1; k < kScreenCells; ++k)
        ASSERT_EQ(image.Cells[k], before.Cells[k]) << k;

    // A malformed packed screen leaves the work area as it was; a new session starts from a zeroed one.
    EXPECT_THROW(ApplyScreenPacket(MakePacket(TPacketType::Packed, 4, PackedPayload({0x05}, Nibbles({0, 14}))), image),
                 EMalformedScreenPacket);
    // This empty packed packet applies the kept work area once more, and cell 0 goes back to
    // before ^ 0x1F41. That result also shows the failed packet wrote no work byte, since a 05h in
    // byte 0 would have shown up here.
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 0, PackedPayload({}, {})), image);
    EXPECT_EQ(image.Cells[0], before.Cells[0] ^ 0x1F41);
    // After Clear, applying the work area must leave the default cells, which holds only if Clear
    // resets the cells and zeroes the work area.
    image.Clear();
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 0, PackedPayload({}, {})), image);
    EXPECT_EQ(image.Cells, TScreenImage{}.Cells);
}

TEST(ApplyPacked, CountIsANibbleCountNotACell) {
    TScreenImage image;
    // Count 1 stops after the first nibble, so only table byte 41h reaches cell 0 and the other
    // two nibbles are never read.
    ApplyScreenPacket(MakePacket(TPacketType::Packed, 1, PackedPayload({0x41}, Nibbles({0, 0, 0}))), image);
    EXPECT_EQ(image.Cells[0], 0x0041);
    EXPECT_EQ(image.Cells[1], 0);
}

} // namespace
} // namespace kelmo::screenpack
