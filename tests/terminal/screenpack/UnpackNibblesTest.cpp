#include "terminal/screenpack/ApplyScreenPacket.h"

#include "tests/support/PacketBuilder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kelmo::screenpack {
namespace {

using testing::Nibbles;

const TCodeTable kTable = {' ', 0x07, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 0x99};

struct UnpackCase {
    std::string name;
    std::vector<std::uint8_t> stream;
    unsigned nibbleCount;
    std::vector<std::uint8_t> expected;
};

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
    const std::size_t written = UnpackNibbles(c.stream, out, kTable, c.nibbleCount);
    ASSERT_EQ(written, c.expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(written)), c.expected);
}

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
    EXPECT_EQ(storage[4], 0xEE);
}

} // namespace
} // namespace kelmo::screenpack
