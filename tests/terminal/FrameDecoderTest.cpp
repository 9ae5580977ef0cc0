#include "terminal/protocol/TFrameDecoder.h"

#include <gtest/gtest.h>

using namespace kelmo::terminal;

namespace {
struct Case {
    const char* name;
    TFrameKind kind;
    std::string bytes;
    std::size_t taken;   // what one Feed of all the bytes takes
    std::size_t missing; // what is still missing afterwards
    std::string text;    // counted strings
    std::int32_t reply;  // reply words, when complete
};

std::string Bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
}
} // namespace

// The socket-level tests cover values arriving in pieces and a string far over the limit; these pin the
// limit's edges, byte order and sign, and that a value never takes bytes that follow it.
TEST(FrameDecoder, TakesExactlyItsOwnBytes) {
    const std::string atLimit(MaxCountedString, 'a');
    const std::string overLimit(MaxCountedString + 1, 'b');
    const std::string longest(0xFFFF, 'c');
    const Case cases[] = {
        {"negative reply, next value left", TFrameKind::ReplyWord, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x09}), 4, 0, "", -2},
        {"high byte last", TFrameKind::ReplyWord, Bytes({0x04, 0x03, 0x02, 0x81}), 4, 0, "",
         static_cast<std::int32_t>(0x81020304u)},
        {"reply short of a byte", TFrameKind::ReplyWord, Bytes({1, 2, 3}), 3, 1, "", 0},
        {"empty string, next value left", TFrameKind::CountedString, Bytes({0, 0, 5, 0}), 2, 0, "", 0},
        {"length byte missing", TFrameKind::CountedString, Bytes({3}), 1, 1, "", 0},
        {"length 258 low byte first", TFrameKind::CountedString, Bytes({2, 1, 'x'}), 3, 257, "x", 0},
        {"string at the limit kept whole", TFrameKind::CountedString, EncodeCountedString(atLimit) + "z",
         2 + MaxCountedString, 0, atLimit, 0},
        {"one over the limit is cut", TFrameKind::CountedString, EncodeCountedString(overLimit) + "z",
         2 + MaxCountedString + 1, 0, std::string(MaxCountedString, 'b'), 0},
        {"longest string read to its end", TFrameKind::CountedString, EncodeCountedString(longest) + "z", 2 + 0xFFFF, 0,
         std::string(MaxCountedString, 'c'), 0},
    };
    for (const Case& c : cases) {
        TFrameDecoder decoder(c.kind);
        EXPECT_EQ(decoder.Feed(c.bytes), c.taken) << c.name;
        EXPECT_EQ(decoder.Missing(), c.missing) << c.name;
        EXPECT_EQ(decoder.Text(), c.text) << c.name;
        if (decoder.Complete()) {
            EXPECT_EQ(decoder.Feed("more"), 0u) << c.name;
            if (c.kind == TFrameKind::ReplyWord) {
                EXPECT_EQ(decoder.Reply(), c.reply) << c.name;
            }
        }
    }
}
