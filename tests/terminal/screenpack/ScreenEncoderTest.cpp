/*
 * Checks the screen encoders against ApplyScreenPacket: for each pair of images, every packet an
 * encoder gives must turn the previous image into the next one, carry the frame's cursor and flag,
 * and stay within kMaxPacketBytes. Raw and smallest always give a packet, while the delta and
 * packed encoders return an empty optional when the change does not fit their form. Further down,
 * the nibble packer is checked by unpacking what it packed, and a stream is checked for its length
 * byte and end marker.
 */
#include "terminal/screenpack/encoder/ScreenEncoder.h"

#include "terminal/screenpack/ApplyScreenPacket.h"
#include "terminal/screenpack/encoder/SampleScreens.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>

namespace kelmo::screenpack {
namespace {

// Only the first cells get random values, truncated from 32 bits, and the rest stay zero, so
// passing kScreenCells leaves everything beyond the screen unchanged.
TScreenImage RandomImage(std::mt19937& rng, std::size_t cells = kImageCells) {
    TScreenImage image;
    for (std::size_t i = 0; i < cells; ++i)
        image.Cells[i] = static_cast<std::uint16_t>(rng());
    return image;
}

// A few scattered edits, as a station typing or moving a highlight makes.
TScreenImage Edited(TScreenImage image, std::mt19937& rng, int edits) {
    // Each edit rewrites 1 to 30 cells from a random on-screen start, cut at the screen's end.
    // Each cell gets a random lowercase letter and keeps its attribute, sometimes XORed with
    // 7000h.
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = rng() % kScreenCells;
        const std::size_t length = 1 + rng() % 30;
        for (std::size_t k = at; k < std::min(at + length, kScreenCells); ++k)
            image.Cells[k] = static_cast<std::uint16_t>(((image.Cells[k] & 0xFF00) ^ ((rng() % 2) ? 0x7000 : 0)) |
                                                        ('a' + rng() % 26));
    }
    return image;
}

struct Transition {
    std::string name;
    // Builds the image pair on demand, so each test gets fresh copies.
    std::function<std::pair<TScreenImage, TScreenImage>()> make;
};

void PrintTo(const Transition& t, std::ostream* os) {
    *os << t.name;
}

std::pair<TScreenImage, TScreenImage> OneCharacter() {
    TScreenImage next = EditorScreen();
    // Exactly one cell differs from the editor screen.
    next.At(10, 5) = MakeCell('X', 0x1E);
    return {EditorScreen(), next};
}

class RoundTrip : public ::testing::TestWithParam<Transition> {};

void ExpectTurnsInto(const TScreenPacket& packet, const TScreenImage& previous, const TScreenImage& next,
                     const char* kind) {
    // Works on a copy, so the same previous image serves every encoder.
    TScreenImage image = previous;
    // An ASSERT here leaves only this helper, so the caller goes on to the next encoder.
    ASSERT_NO_THROW(ApplyScreenPacket(packet, image)) << kind;
    EXPECT_EQ(image.Cells, next.Cells) << kind;
    EXPECT_TRUE(image.StationCodePageFlag) << kind;
    // The caller's frame {12, 7, true} gives cursor column 12 and row 7 and sets the flag checked
    // above.
    EXPECT_EQ(packet.CursorColumn(), 12) << kind;
    EXPECT_EQ(packet.CursorRow(), 7) << kind;
    EXPECT_LE(packet.Length(), kMaxPacketBytes) << kind;
}

TEST_P(RoundTrip, EveryPacketTurnsPreviousIntoNext) {
    const auto [previous, next] = GetParam().make();
    const TPacketFrame frame{12, 7, true};
    // Raw and smallest always give a packet; delta and packed give one only when the change fits
    // them.
    ExpectTurnsInto(EncodeRawChange(previous, next, frame), previous, next, "raw");
    ExpectTurnsInto(EncodeSmallestPacket(previous, next, frame), previous, next, "smallest");
    if (auto delta = EncodeDeltaPacket(previous, next, frame))
        ExpectTurnsInto(*delta, previous, next, "delta");
    if (auto packed = EncodePackedPacket(previous, next, frame)) {
        ExpectTurnsInto(*packed, previous, next, "packed");
        // Applied twice, a packed screen restores the image it started from.
        TScreenImage twice = previous;
        ApplyScreenPacket(*packed, twice);
        // A packed packet XORs a difference into the image, so a second pass cancels the first.
        ApplyScreenPacket(*packed, twice);
        EXPECT_EQ(twice.Cells, previous.Cells);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RoundTrip,
    ::testing::Values(Transition{"BlankToEditor",
                                 [] {
                                     return std::pair{TScreenImage{}, EditorScreen()};
                                 }},
                      Transition{"EditorToListing",
                                 [] {
                                     return std::pair{EditorScreen(), DirectoryListingScreen()};
                                 }},
                      Transition{"ListingToColourTest",
                                 [] {
                                     return std::pair{DirectoryListingScreen(), ColourTestScreen()};
                                 }},
                      Transition{"Unchanged",
                                 [] {
                                     return std::pair{EditorScreen(), EditorScreen()};
                                 }},
                      Transition{"OneCharacter", OneCharacter},
                      Transition{"LastCellOfImage",
                                 [] {
                                     TScreenImage next;
                                     // 0xC123 is at or above C000h, so delta needs the run form,
                                     // and the cell lies beyond the screen, where packed cannot
                                     // reach.
                                     next.Cells[kImageCells - 1] = 0xC123;
                                     return std::pair{TScreenImage{}, next};
                                 }},
                      Transition{"HighValuesNeedRunPrefix",
                                 [] {
                                     TScreenImage next;
                                     for (std::size_t i = 0; i < 40; ++i)
                                         next.Cells[i] = static_cast<std::uint16_t>(0xC000 + i * 3);
                                     return std::pair{TScreenImage{}, next};
                                 }},
                      Transition{"LongRunsOfOneValue",
                                 [] {
                                     TScreenImage previous;
                                     TScreenImage next;
                                     // Every cell of the image, including those beyond the screen,
                                     // becomes 0720h.
                                     next.Cells.fill(0x0720);
                                     return std::pair{previous, next};
                                 }},
                      Transition{"ScatteredEdits",
                                 [] {
                                     // Fixed seeds make each case the same on every run.
                                     std::mt19937 rng(7);
                                     const TScreenImage before = DirectoryListingScreen();
                                     return std::pair{before, Edited(before, rng, 12)};
                                 }},
                      Transition{"RandomScreens",
                                 [] {
                                     std::mt19937 rng(11);
                                     return std::pair{RandomImage(rng, kScreenCells), RandomImage(rng, kScreenCells)};
                                 }},
                      Transition{"RandomWholeImage",
                                 [] {
                                     std::mt19937 rng(13);
                                     return std::pair{RandomImage(rng), RandomImage(rng)};
                                 }}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(RoundTrip, ManyRandomEditsInASession) {
    // A whole session: the terminal's image must follow the sender's through every packet.
    std::mt19937 rng(2024);
    TScreenImage sender;
    TScreenImage terminal;
    const TScreenImage screens[] = {EditorScreen(), DirectoryListingScreen(), ColourTestScreen()};
    // Every 25th step switches to the next sample screen and every 37th to a random screen; at
    // step 0 both apply and the random screen wins. The other steps make 1 to 5 small edits.
    for (int step = 0; step < 200; ++step) {
        TScreenImage next = (step % 25 == 0) ? screens[(step / 25) % 3] : Edited(sender, rng, 1 + step % 5);
        if (step % 37 == 0)
            next = RandomImage(rng, kScreenCells);
        // The terminal keeps one image, work area included, through all 200 packets, so any packet
        // whose result depends on state left by an earlier packet fails here.
        const TScreenPacket packet = EncodeSmallestPacket(sender, next, {});
        ApplyScreenPacket(packet, terminal);
        ASSERT_EQ(terminal.Cells, next.Cells) << "step " << step << " type " << static_cast<int>(packet.Type());
        sender = next;
    }
}

TEST(ScreenEncoder, SmallestPacketIsChosen) {
    const auto [previous, next] = OneCharacter();
    const TScreenPacket smallest = EncodeSmallestPacket(previous, next);
    // 8 bytes is the 6-byte header plus one 2-byte cell.
    EXPECT_LE(smallest.Length(), 8);

    const TScreenPacket fullScreen = EncodeSmallestPacket(TScreenImage{}, EditorScreen());
    // A whole editor screen drawn from blank is shortest as a packed packet, under 1500 bytes.
    EXPECT_EQ(fullScreen.Type(), TPacketType::Packed);
    EXPECT_LT(fullScreen.Length(), 1500);

    for (const auto& [a, b] : {std::pair{TScreenImage{}, DirectoryListingScreen()}, OneCharacter()}) {
        const auto length = EncodeSmallestPacket(a, b).Length();
        // Smallest must be no longer than any packet another encoder gave.
        EXPECT_LE(length, EncodeRawChange(a, b).Length());
        if (auto delta = EncodeDeltaPacket(a, b)) {
            EXPECT_LE(length, delta->Length());
        }
        if (auto packed = EncodePackedPacket(a, b)) {
            EXPECT_LE(length, packed->Length());
        }
    }
}

TEST(ScreenEncoder, PackedCannotReachCellsBeyondTheScreen) {
    TScreenImage next;
    // Cell kScreenCells is the first one beyond the screen.
    next.Cells[kScreenCells] = 1;
    EXPECT_FALSE(EncodePackedPacket(TScreenImage{}, next).has_value());
}

TEST(ScreenEncoder, IncompressibleChangesDoNotFitEveryType) {
    std::mt19937 rng(5);
    EXPECT_FALSE(EncodePackedPacket(TScreenImage{}, RandomImage(rng, kScreenCells)).has_value());

    // Every cell a value above C000h takes two words: twice what one packet holds.
    TScreenImage high;
    // Cells alternate between C000h and C001h, so no run covers two cells and each cell takes a
    // prefix and a value word: 3073 × 4 = 12292 bytes, twice the 6146-byte payload of a full raw
    // image.
    for (std::size_t i = 0; i < kImageCells; ++i)
        high.Cells[i] = static_cast<std::uint16_t>(0xC000 + (i % 2));
    EXPECT_FALSE(EncodeDeltaPacket(TScreenImage{}, high).has_value());
    TScreenImage image;
    // Delta is refused and packed cannot reach cells beyond the screen, so smallest must fall back
    // to raw, which holds the whole image.
    ApplyScreenPacket(EncodeSmallestPacket(TScreenImage{}, high), image);
    EXPECT_EQ(image.Cells, high.Cells);
}

TEST(ScreenEncoder, RawRangeOutsideImageIsRefused) {
    // 3000 + 74 cells runs past the last cell, 3072, while 73 ends on it exactly.
    EXPECT_THROW(EncodeRawPacket(TScreenImage{}, 3000, 74), std::out_of_range);
    EXPECT_NO_THROW(EncodeRawPacket(TScreenImage{}, 3000, 73));
    // A raw packet of the whole image is as long as a packet can be.
    EXPECT_EQ(EncodeRawPacket(TScreenImage{}, 0, kImageCells).Length(), kMaxPacketBytes);
}

struct NibbleCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> bytes;
};

void PrintTo(const NibbleCase& c, std::ostream* os) {
    *os << c.name;
}

class NibbleRoundTrip : public ::testing::TestWithParam<NibbleCase> {};

TEST_P(NibbleRoundTrip, UnpackGivesBackThePackedBytes) {
    const auto bytes = GetParam().bytes();
    // The table is chosen from the bytes themselves. PackNibbles appends to stream and returns the
    // nibble count, and an odd count leaves the last byte half used.
    const auto table = ChooseCodeTable(bytes);
    std::vector<std::uint8_t> stream;
    const std::size_t nibbles = PackNibbles(bytes, table, stream);
    EXPECT_EQ(stream.size(), (nibbles + 1) / 2);
    // The output buffer is larger than needed, so written tells how many bytes were unpacked and
    // the rest is dropped before comparing.
    std::vector<std::uint8_t> out(bytes.size() + 16);
    const std::size_t written = UnpackNibbles(stream, out, table, static_cast<unsigned>(nibbles));
    out.resize(written);
    EXPECT_EQ(out, bytes);
}

std::vector<std::uint8_t> Cycle(std::size_t length, unsigned distinct) {
    std::vector<std::uint8_t> v(length);
    for (std::size_t i = 0; i < length; ++i)
        v[i] = static_cast<std::uint8_t>((i * 37) % distinct + 100);
    return v;
}

// 9000 and 4500 both exceed 4095, the largest 12-bit count, so the packer must split that run and
// that stretch of literals.
INSTANTIATE_TEST_SUITE_P(Streams, NibbleRoundTrip,
                         ::testing::Values(NibbleCase{"Empty", [] { return std::vector<std::uint8_t>{}; }},
                                           NibbleCase{"OneByte", [] { return std::vector<std::uint8_t>{0x42}; }},
                                           NibbleCase{"FewDistinct", [] { return Cycle(999, 5); }},
                                           NibbleCase{"ManyDistinctForcesLiterals", [] { return Cycle(700, 150); }},
                                           NibbleCase{"RunLongerThanTwelveBits",
                                                      [] { return std::vector<std::uint8_t>(9000, 0x20); }},
                                           NibbleCase{"LiteralStretchOverTwelveBits", [] { return Cycle(4500, 251); }},
                                           NibbleCase{"RunsOfEveryLength",
                                                      [] {
                                                          std::vector<std::uint8_t> v;
                                                          // Runs of 1, 8, 15 and so on up to 295 bytes, each
                                                          // using its own length as its value.
                                                          for (unsigned len = 1; len < 300; len += 7)
                                                              v.insert(v.end(), len, static_cast<std::uint8_t>(len));
                                                          return v;
                                                      }},
                                           NibbleCase{"RandomBytes",
                                                      [] {
                                                          std::mt19937 rng(3);
                                                          std::vector<std::uint8_t> v(3000);
                                                          for (auto& b : v)
                                                              b = static_cast<std::uint8_t>(rng() % 40);
                                                          return v;
                                                      }}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(ScreenEncoder, StreamOfPacketsEndsWithMarker) {
    std::vector<std::uint8_t> stream;
    AppendPacket(stream, EncodeRawPacket(EditorScreen(), 0, 2));
    AppendEndOfSession(stream);
    // A 6-byte header, two cells of 2 bytes each, then the 2-byte marker.
    ASSERT_EQ(stream.size(), 6u + 4u + 2u);
    // The first byte is the packet's length, 10, which includes its header.
    EXPECT_EQ(stream[0], 10);
    // The end-of-session marker is FFFFh, a length that ApplyScreenPacket rejects as a packet.
    EXPECT_EQ(stream[10], 0xFF);
    EXPECT_EQ(stream[11], 0xFF);
}

} // namespace
} // namespace kelmo::screenpack
