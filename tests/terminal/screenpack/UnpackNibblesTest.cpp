/*
 * Tests UnpackNibbles, which decodes a stream of 4-bit tokens into bytes through a table of codes,
 * writing into a bounded work area. Fixed cases cover each token kind and count width. Malformed
 * cases cover cut streams, a forbidden run value and overflow. A randomized test compares the
 * decoder with ReferenceUnpack, a slow nibble-by-nibble reading of the same format, on acceptance,
 * bytes written and the guard bytes past the output.
 */
#include "terminal/screenpack/ApplyScreenPacket.h"

#include "tests/support/PacketBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace kelmo::screenpack {
namespace {

using testing::Nibbles;

// Fourteen codes: indexes 0 to 12 are what short tokens produce, and index 13 is reachable only as
// the value of a repeated run.
const TCodeTable kTable = {' ', 0x07, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0x99};

// One decoding case: the packed stream, the nibble count within which tokens may start, and the
// bytes expected.
struct UnpackCase {
    std::string name;
    std::vector<std::uint8_t> stream;
    unsigned nibbleCount;
    std::vector<std::uint8_t> expected;
};

// Gives gtest a readable name for a failing case instead of a byte dump.
void PrintTo(const UnpackCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::uint8_t> Repeat(std::uint8_t value, std::size_t times) {
    return std::vector<std::uint8_t>(times, value);
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class UnpackNibblesCases : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackNibblesCases, DecodesAsDesigned) {
    const UnpackCase& c = GetParam();
    TUnpackBuffer out{};
    // UnpackNibbles returns how many bytes it wrote; only that prefix of out is compared.
    const std::size_t written = UnpackNibbles(c.stream, out, kTable, c.nibbleCount);
    ASSERT_EQ(written, c.expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written)), c.expected);
}

// Tokens as ReferenceUnpack reads them: 0 to 12 a table entry, 13 a literal run (a count, then
// that many bytes), 14 a repeated run (a count, then a table index or 15 and a literal byte), 15
// one literal byte. A count nibble of 2 to 15 is the count itself; 0 means an 8-bit count follows,
// and 1 a 12-bit one. For example, {14, 1, 0xF, 0xA, 0x0, 1} is a run of 0xFA0 = 4000 copies of
// table[1] = 0x07.
INSTANTIATE_TEST_SUITE_P(
    Tokens, UnpackNibblesCases,
    ::testing::Values(UnpackCase{"ShortCodesEven", Nibbles({0, 1, 2, 12}), 4, {' ', 0x07, 'A', 'K'}},
                      // With an odd count the low nibble of the last byte is not read, even when it is not zero.
                      UnpackCase{"ShortCodesOddCountSkipsLastLowNibble", {0x01, 0x2F}, 3, {' ', 0x07, 'A'}},
                      UnpackCase{"SingleLiteral", Nibbles({15, 4, 1, 2}), 4, {'A', 'A'}},
                      UnpackCase{"LiteralRunDirectCount", Nibbles({13, 3, 4, 1, 4, 2, 4, 3}), 8, {'A', 'B', 'C'}},
                      UnpackCase{"LiteralRunOfOneNeedsEightBitCount", Nibbles({13, 0, 0, 1, 4, 1}), 6, {'A'}},
                      UnpackCase{"LiteralRunCountZeroReadsNoData", Nibbles({13, 0, 0, 0, 1}), 5, {0x07}},
                      UnpackCase{"RepeatedRunOfTableValue", Nibbles({14, 5, 2}), 3, Repeat('A', 5)},
                      UnpackCase{"RepeatedRunReachesLastTableEntry", Nibbles({14, 2, 13}), 3, Repeat(0x99, 2)},
                      UnpackCase{"RepeatedRunOfLiteralValue", Nibbles({14, 3, 15, 5, 10}), 5, Repeat(0x5A, 3)},
                      UnpackCase{"RepeatedRunCountZeroStillReadsValue", Nibbles({14, 0, 0, 0, 15, 4, 1, 2}), 8, {'A'}},
                      UnpackCase{"EightBitCount", Nibbles({14, 0, 1, 4, 0}), 5, Repeat(' ', 20)},
                      UnpackCase{"TwelveBitCount", Nibbles({14, 1, 0xF, 0xA, 0x0, 1}), 6, Repeat(0x07, 4000)},
                      // A token that starts before nibbleCount is finished with operands beyond it.
                      UnpackCase{"OperandsPastCountAreRead", Nibbles({15, 4, 1, 0}), 1, {'A'}},
                      UnpackCase{"RunOperandsPastCountAreRead", Nibbles({14, 3, 2, 0}), 1, Repeat('A', 3)},
                      UnpackCase{"MixedTokens",
                                 Concat(Nibbles({0, 14, 2, 15, 0xC, 0x4, 13, 2, 0xB, 0xF, 0x2, 0x0}), {}),
                                 12,
                                 {' ', 0xC4, 0xC4, 0xBF, ' '}},
                      UnpackCase{"EmptyStream", {}, 0, {}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

// A stream the decoder must reject, with the nibble count to decode it with.
struct MalformedCase {
    std::string name;
    std::vector<std::uint8_t> stream;
    unsigned nibbleCount;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnpackNibblesMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(UnpackNibblesMalformed, Throws) {
    const MalformedCase& c = GetParam();
    TUnpackBuffer out{};
    EXPECT_THROW(UnpackNibbles(c.stream, out, kTable, c.nibbleCount), EMalformedScreenPacket);
}

// Rejected: 14 as a run value, a literal byte cut off by the stream's end, a count longer than the
// stream, a 12-bit count missing nibbles, and runs that together exceed the work area.
INSTANTIATE_TEST_SUITE_P(
    Errors, UnpackNibblesMalformed,
    ::testing::Values(MalformedCase{"CodeFourteenAsRunValue", Nibbles({14, 2, 14}), 3},
                      MalformedCase{"OperandPastStreamEnd", Nibbles({15, 4}), 2},
                      MalformedCase{"CountPastStreamEnd", Nibbles({0}), 5},
                      MalformedCase{"TwelveBitCountCutShort", Nibbles({14, 1, 0xF}), 3},
                      // 4095 + 4095 bytes cannot fit the 4097-byte work area.
                      MalformedCase{"RunsOverflowWorkArea", Nibbles({14, 1, 0xF, 0xF, 0xF, 0, 14, 1, 0xF, 0xF, 0xF, 0}),
                                    12},
                      MalformedCase{"LiteralRunOverflowsWorkArea",
                                    Concat(Nibbles({14, 1, 0xF, 0xF, 0xF, 0, 13, 3}), Repeat(0x41, 3)), 14}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(UnpackNibbles, FillsWorkAreaToItsLastByte) {
    // 4095 + 2 bytes is exactly 4097: allowed; one more is not.
    const auto exact = Nibbles({14, 1, 0xF, 0xF, 0xF, 0, 14, 2, 1});
    TUnpackBuffer out{};
    // The first run gives 4095 spaces and the second two copies of 0x07, so the last byte written
    // is at index 4096.
    EXPECT_EQ(UnpackNibbles(exact, out, kTable, 9), 4097u);
    EXPECT_EQ(out[4096], 0x07);
    const auto over = Nibbles({14, 1, 0xF, 0xF, 0xF, 0, 14, 3, 1});
    EXPECT_THROW(UnpackNibbles(over, out, kTable, 9), EMalformedScreenPacket);
}

TEST(UnpackNibbles, OverflowWritesNothingPastOutput) {
    // A smaller output span is honoured as well: nothing is written beyond it.
    std::vector<std::uint8_t> storage(8, 0xEE);
    const auto stream = Nibbles({14, 9, 2});
    EXPECT_THROW(UnpackNibbles(stream, std::span<std::uint8_t>(storage).first(4), kTable, 3), EMalformedScreenPacket);
    // storage[4], the first byte past the four-byte span, keeps its 0xEE fill.
    EXPECT_EQ(storage[4], 0xEE);
}

// The decoder read one nibble at a time, exactly as the format is written down: every read and every write
// checked on its own. The real decoder checks once per token or run; both must accept and reject the same streams
// and write the same bytes.
std::optional<std::vector<std::uint8_t>> ReferenceUnpack(const std::vector<std::uint8_t>& stream,
                                                         const TCodeTable& table, unsigned nibbleCount,
                                                         std::size_t room) {
    // k is the index of the next nibble; the high nibble of each byte comes first.
    std::size_t k = 0;
    std::vector<std::uint8_t> out;
    bool bad = false;
    // Reading past the stream sets bad and yields 0, so callers check bad after their reads, not
    // before.
    const auto next = [&]() -> unsigned {
        if (k / 2 >= stream.size()) {
            bad = true;
            return 0;
        }
        const unsigned value = k % 2 == 0 ? stream[k / 2] >> 4 : stream[k / 2] & 0x0F;
        ++k;
        return value;
    };
    const auto nextByte = [&] {
        const unsigned high = next();
        return high * 16 + next();
    };
    // A direct count is 2 to 15, which is why a literal run of one needs the 8-bit form.
    const auto nextCount = [&]() -> unsigned {
        const unsigned c = next();
        if (c == 0)
            return nextByte();
        if (c == 1) {
            const unsigned high = next();
            return high * 256 + nextByte();
        }
        return c;
    };
    // Room is checked per byte, so bytes that fit are written before overflow is reported; only
    // acceptance and the accepted output are compared.
    const auto put = [&](unsigned value) {
        if (out.size() >= room)
            bad = true;
        else
            out.push_back(static_cast<std::uint8_t>(value));
    };
    // Tokens start only while k is below nibbleCount, but a started token reads its operands
    // whatever the count.
    while (!bad && k < nibbleCount) {
        const unsigned t = next();
        if (bad)
            break;
        if (t <= 12) {
            put(table[t]);
        } else if (t == 13) {
            for (unsigned c = nextCount(); !bad && c > 0; --c) {
                const unsigned value = nextByte();
                if (!bad)
                    put(value);
            }
        } else if (t == 14) {
            const unsigned c = nextCount();
            const unsigned v = next();
            // A value nibble of 14 is rejected; bad may also be set by the count or value reads
            // running past the stream.
            if (bad || v == 14) {
                bad = true;
                break;
            }
            const unsigned value = v == 15 ? nextByte() : table[v];
            for (unsigned i = 0; !bad && i < c; ++i)
                put(value);
        } else {
            const unsigned value = nextByte();
            if (!bad)
                put(value);
        }
    }
    if (bad)
        return std::nullopt;
    return out;
}

// Streams of random tokens, with now and then a cut end, a count past the stream, a code 14 or huge runs.
std::vector<unsigned> RandomTokens(std::mt19937& random) {
    // Nibble values, not yet packed into bytes.
    std::vector<unsigned> nibbles;
    const auto pick = [&](unsigned below) { return static_cast<unsigned>(random() % below); };
    // Writes a count in one of its encodings: the direct nibble only for 2 to 15, the 8-bit form
    // only up to 0xFF, otherwise the 12-bit form, which small values also take at times.
    const auto count = [&](unsigned value) {
        if (value >= 2 && value <= 15 && pick(2) == 0) {
            nibbles.push_back(value);
        } else if (value <= 0xFF && pick(2) == 0) {
            nibbles.insert(nibbles.end(), {0, value >> 4, value & 0x0F});
        } else {
            nibbles.insert(nibbles.end(), {1, (value >> 8) & 0x0F, (value >> 4) & 0x0F, value & 0x0F});
        }
    };
    const unsigned tokens = pick(400);
    for (unsigned i = 0; i < tokens; ++i) {
        // Cases 0 and 1 give one short code, 2 a stretch of short codes, 3 a literal byte, 4 a
        // literal run, and 5 to 7 a repeated run.
        switch (pick(8)) {
        case 0:
        case 1:
            nibbles.push_back(pick(13));
            break;
        case 2:
            // A run of short codes, as a screen of text makes them: at times longer than the window the decoder reads.
            for (unsigned j = pick(80); j > 0; --j)
                nibbles.push_back(pick(13));
            break;
        case 3:
            nibbles.insert(nibbles.end(), {15, pick(16), pick(16)});
            break;
        case 4: {
            nibbles.push_back(13);
            // One literal run in ten has a count of up to 4095; with the 20000-nibble cap on its
            // data, the count may then reach past the stream.
            const unsigned c = pick(10) == 0 ? pick(4096) : pick(20);
            count(c);
            for (unsigned j = 0; j < c && nibbles.size() < 20000; ++j)
                nibbles.insert(nibbles.end(), {pick(16), pick(16)});
            break;
        }
        default: {
            nibbles.push_back(14);
            count(pick(10) == 0 ? pick(4096) : pick(40));
            // One run value in forty is 14, which must be rejected.
            const unsigned v = pick(40) == 0 ? 14 : pick(16);
            nibbles.push_back(v);
            if (v == 15)
                nibbles.insert(nibbles.end(), {pick(16), pick(16)});
            break;
        }
        }
    }
    return nibbles;
}

TEST(UnpackNibbles, AcceptsRejectsAndWritesAsTheNibbleByNibbleReading) {
    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240611);
    const TCodeTable table = {0x20, 0x07, 0x1F, 0xC4, 0xB3, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xDB};
    int accepted = 0;
    int rejected = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::vector<unsigned> nibbles = RandomTokens(random);
        // Packs two nibbles per byte, high first; with an odd count the last low nibble stays
        // zero.
        std::vector<std::uint8_t> stream((nibbles.size() + 1) / 2);
        for (std::size_t i = 0; i < nibbles.size(); ++i)
            stream[i / 2] |= static_cast<std::uint8_t>((nibbles[i] & 0x0F) << (i % 2 == 0 ? 4 : 0));
        // The stream cut short now and then; the count short of, at or past the stream's nibbles.
        if (!stream.empty() && random() % 4 == 0)
            stream.resize(random() % stream.size());
        // nibbleCount stays within 0x0FFF: usually the whole token list plus up to two, and in one
        // round of three a random cut.
        const auto all = static_cast<unsigned>(std::min<std::size_t>(nibbles.size(), 0x0FFF));
        const auto extra = static_cast<unsigned>(random() % 3);
        const unsigned nibbleCount =
            random() % 3 == 0 ? static_cast<unsigned>(random() % (all + 1)) : std::min(all + extra, 0x0FFFu);
        // One round in five gets an output smaller than the work area.
        const std::size_t room = random() % 5 == 0 ? random() % kUnpackBufferBytes : kUnpackBufferBytes;

        const auto expected = ReferenceUnpack(stream, table, nibbleCount, room);
        // Sixteen guard bytes of 0xEE after the output span catch any write past it.
        std::vector<std::uint8_t> out(room + 16, 0xEE);
        std::optional<std::size_t> written;
        try {
            // written stays empty when the decoder throws.
            written = UnpackNibbles(stream, std::span<std::uint8_t>(out).first(room), table, nibbleCount);
        } catch (const EMalformedScreenPacket&) {
        }
        ASSERT_EQ(written.has_value(), expected.has_value()) << "round " << round;
        // Nothing is ever written past the output.
        ASSERT_EQ(std::vector<std::uint8_t>(out.begin() + static_cast<std::ptrdiff_t>(room), out.end()),
                  std::vector<std::uint8_t>(16, 0xEE))
            << "round " << round;
        if (!expected) {
            ++rejected;
            continue;
        }
        ++accepted;
        ASSERT_EQ(*written, expected->size()) << "round " << round;
        ASSERT_TRUE(std::equal(expected->begin(), expected->end(), out.begin())) << "round " << round;
    }
    // Both kinds of stream were really tried.
    EXPECT_GT(accepted, 300);
    EXPECT_GT(rejected, 300);
}

} // namespace
} // namespace kelmo::screenpack
